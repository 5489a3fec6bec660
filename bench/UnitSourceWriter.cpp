/*
 * Turns unit specifications into Pascal source text and writes each to its own .pas file.
 * WriteCorpus draws one body seed per unit, in list order, and UnitSource makes the text from the
 * specification, that seed and the layout. Both layouts build their clauses with AppendClause,
 * whose count of keyword lines CheckKeywords compares with the text so far, before any routine
 * bodies are added. Random choices within a unit come from one generator, so changing the order or
 * number of draws changes the files a given seed produces.
 */
#include "bench/UnitSourceWriter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "bench/CorpusRandom.h"

namespace pasdeps::bench {
namespace {

// A permissive licence of the usual shape. It must not contain "unit" or
// "uses" in any case (the reader finds keywords inside longer words).
constexpr std::string_view kLicenceHeader =
    "{\n"
    "  Copyright (c) 2009-2024 The Example Software Team\n"
    "\n"
    "  Permission is hereby granted, free of charge, to any person obtaining a copy\n"
    "  of this software and associated documentation files (the \"Software\"), to deal\n"
    "  in the Software without restriction, including without limitation the rights\n"
    "  to use, copy, modify, merge, publish, distribute, sublicense, and/or sell\n"
    "  copies of the Software, and to permit persons to whom the Software is\n"
    "  furnished to do so, subject to the following conditions:\n"
    "\n"
    "  The above copyright notice and this permission notice shall be included in\n"
    "  all copies or substantial portions of the Software.\n"
    "\n"
    "  THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR\n"
    "  IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,\n"
    "  FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.\n"
    "}\n";

// Each entry holds whole statements and ends with a newline, so entries can follow one another in
// any order between "begin" and "end". Adding, removing or reordering entries changes the
// generated bodies for a given seed.
constexpr std::array<std::string_view, 8> kStatements = {
    "  Result := Result + Length(FName);\n",
    "  if Value > FCount then\n    FCount := Value\n  else\n    Dec(FCount);\n",
    "  for I := 0 to FItems.Count - 1 do\n    Inc(Result, I * 2);\n",
    "  FName := Format('%s-%d', [FName, Value]);\n",
    "  // keep the previous state when nothing changed\n  if FName = '' then Exit;\n",
    "  case Value of\n    0: FCount := 0;\n    1: FCount := 1;\n  else\n    FCount := -1;\n  "
    "end;\n",
    "  try\n    FItems.Add(IntToStr(Value));\n  finally\n    Inc(FCount);\n  end;\n",
    "  Result := StrToIntDef(FName, 0) + FCount;\n",
};

// Looks for the letters anywhere in the line and in any case, so "Unit00001" and "Warehouses" both
// count.
bool HoldsKeyword(std::string_view line) {
    std::string upper(line);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("UNIT") != std::string::npos || upper.find("USES") != std::string::npos;
}

// The clause's names over lines of about 80 bytes, as people format them.
// Returns how many of the lines of names hold a keyword: names such as
// "Unit00001" do, and read back as names all the same, since the unit line
// comes first and a clause ends only at its ";".
std::size_t AppendClause(std::string& text, const std::vector<std::string>& names) {
    std::size_t keywordLines = 0;
    text += "uses\n";
    std::string line = "  ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string piece = names[i];
        piece += i + 1 < names.size() ? "," : ";";
        // The 1 is for the joining space: a line of 70 bytes takes a piece of 9 (80 in all) but
        // not one of 10. A size above 2 means the line already holds a name, so a very long name
        // gets a line of its own with no blank line before it.
        if (line.size() > 2 && line.size() + piece.size() + 1 > 80) {
            keywordLines += HoldsKeyword(line) ? 1 : 0;
            text += line;
            text += '\n';
            line = "  ";
        }
        if (line.size() > 2) line += ' ';
        line += piece;
    }
    // The loop counts a line only when it wraps, so the last one is counted here.
    keywordLines += HoldsKeyword(line) ? 1 : 0;
    text += line;
    text += "\n\n";
    return keywordLines;
}

// Exactly `allowedLines` lines may hold a keyword: the unit line, the two
// "uses" lines and the lines of names that hold one.
void CheckKeywords(std::string_view text, std::size_t allowedLines, const std::string& unitName) {
    std::size_t found = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line break ends at the end of the text; start then passes the end
        // and the loop stops.
        if (end == std::string_view::npos) end = text.size();
        if (HoldsKeyword(text.substr(start, end - start))) ++found;
        start = end + 1;
    }
    // The test is for equality, so a missing keyword line is refused as well as an extra one.
    if (found != allowedLines)
        throw std::logic_error("generated unit " + unitName +
                               " holds a keyword where it would change the reading");
}

// Both clauses first, then routines until the file holds 3.5 to 4.5 KB.
std::string SmallUnitSource(const UnitSpec& unit, CorpusRandom& random) {
    std::string text = "unit " + unit.name + ";\n\ninterface\n\n";
    // The 3 stands for the unit line and the two "uses" lines. Counting is by line, so a unit line
    // whose name also holds "Unit" still counts once.
    std::size_t keywordLines = 3 + AppendClause(text, unit.interfaceUses);
    text += "implementation\n\n";
    keywordLines += AppendClause(text, unit.implementationUses);
    CheckKeywords(text, keywordLines, unit.name);
    const std::size_t size = 3584 + random.Below(1024);
    // The size is tested before each routine, so the last one may carry the text past it. If long
    // clauses already reach the size, no routine is written.
    for (std::size_t r = 0; text.size() < size; ++r) {
        text += "procedure Fill" + std::to_string(r) +
                "(Value: Integer);\nvar\n  I: Integer;\nbegin\n  Result := Value;\n";
        const std::size_t statements = 1 + random.Below(5);
        for (std::size_t s = 0; s < statements; ++s)
            text += kStatements[random.Below(kStatements.size())];
        text += "end;\n\n";
    }
    text += "end.\n";
    return text;
}

}  // namespace

std::string UnitSource(const UnitSpec& unit, std::uint64_t bodySeed, UnitLayout layout) {
    CorpusRandom random(bodySeed);
    if (layout == UnitLayout::Small) return SmallUnitSource(unit, random);
    const std::string className = "T" + unit.name;

    std::string text(kLicenceHeader);
    text += "\nunit " + unit.name + ";\n\n{$mode objfpc}{$H+}\n\ninterface\n\n";
    std::size_t keywordLines = 3 + AppendClause(text, unit.interfaceUses);
    text += "type\n  " + className +
            " = class(TObject)\n  private\n"
            "    FName: string;\n    FCount: Integer;\n    FItems: TStringList;\n  public\n"
            "    constructor Create(const AName: string);\n    destructor Destroy; override;\n";
    // Gives 2 to 25 routines. The number is drawn once and used for both the declarations and the
    // bodies, so every declared Step function gets its body.
    const std::size_t routineCount = 2 + random.Below(24);
    for (std::size_t r = 0; r < routineCount; ++r)
        text += "    function Step" + std::to_string(r) + "(Value: Integer): Integer;\n";
    text += "    property Name: string read FName write FName;\n  end;\n\nimplementation\n\n";
    keywordLines += AppendClause(text, unit.implementationUses);
    // Must come after the second clause, whose lines are in the count, and before the bodies,
    // which are not.
    CheckKeywords(text, keywordLines, unit.name);

    text += "constructor " + className +
            ".Create(const AName: string);\nbegin\n"
            "  inherited Create;\n  FName := AName;\n  FItems := TStringList.Create;\nend;\n\n"
            "destructor " +
            className +
            ".Destroy;\nbegin\n  FItems.Free;\n"
            "  inherited Destroy;\nend;\n\n";
    for (std::size_t r = 0; r < routineCount; ++r) {
        text += "function " + className + ".Step" + std::to_string(r) +
                "(Value: Integer): Integer;\nvar\n  I: Integer;\nbegin\n  Result := Value;\n";
        // Gives 1 to 5 entries from kStatements, each picked independently, so the same one may
        // repeat.
        const std::size_t statements = 1 + random.Below(5);
        for (std::size_t s = 0; s < statements; ++s)
            text += kStatements[random.Below(kStatements.size())];
        text += "end;\n\n";
    }
    text += "end.\n";
    return text;
}

void WriteCorpus(const std::filesystem::path& root, const std::vector<UnitSpec>& units,
                 std::uint64_t seed, UnitLayout layout) {
    // The XOR gives this generator a different starting value from the seed itself, so it does not
    // simply repeat the draws of one started from the plain seed.
    CorpusRandom bodySeeds(seed ^ 0x5EED0F0DB0D1E5ULL);
    std::string lastFolder;
    for (const UnitSpec& unit : units) {
        const std::filesystem::path folder = root / unit.folder;
        // Units of the same folder in a row need only one call. A folder that comes back later is
        // passed again, which does no harm, as create_directories accepts one that exists.
        if (unit.folder != lastFolder) {
            std::filesystem::create_directories(folder);
            lastFolder = unit.folder;
        }
        // Next runs once for each unit, so a unit's body depends on its place in the list:
        // inserting one shifts the seeds of all units after it.
        const std::string text = UnitSource(unit, bodySeeds.Next(), layout);
        const std::filesystem::path file = folder / (unit.name + ".pas");
        // Binary mode keeps each "\n" as one byte, so the files are the same on Windows as
        // elsewhere.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes what is still buffered, so the test below catches a failed flush as well
        // as a failed open or write.
        out.close();
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace pasdeps::bench
