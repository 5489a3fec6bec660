/*
 * Holds the help texts as constant string views and puts together the one a command needs. Tree
 * and check have a complete text each; the other five commands get theirs joined from their own
 * part, the shared options, the compiler options of another header, the shared reading rules and a
 * short ending. The parts are cut in mid-page and even in mid-sentence, so the way each begins and
 * ends must fit its neighbours. The limits, defaults and exit statuses are prose, to be kept in
 * step by hand with the code that applies them.
 */
#include "cli/Usage.h"

#include "cli/CompilerOptions.h"

namespace pasdeps::cli {

namespace {

// Returned whole, without the shared parts, so the rows for --jobs and --quiet repeat those in
// kGraphCommon and both places need the same edit. The closing paragraph also covers the
// subcommands' status 4, so a change to kCyclesStatus, kWhyStatus or the end of kCheckUsage has to
// be carried over to it.
constexpr std::string_view kTreeUsage =
    "Usage: pasdeps-cli [--format text|json] [--jobs N] [-q] FOLDER\n"
    "       pasdeps-cli SUBCOMMAND [OPTIONS] ... FOLDER\n"
    "\n"
    "Finds every .pas file below FOLDER, reads each unit's name and its first two\n"
    "uses clauses, derives who uses whom (\"Used by\") and who uses each other\n"
    "(\"Bidirection\"), and prints the result tree.\n"
    "\n"
    "Options:\n"
    "  --format text   one line per node, two blanks per level, \" (open)\" on the\n"
    "                  units with mutual users and their \"Bidirection\" group\n"
    "                  (the default)\n"
    "  --format json   the same result as one JSON document\n"
    "  --jobs N        read the files on N threads, 1 to 256 (default: one per\n"
    "                  processor, at most 8); the result does not depend on it\n"
    "  -q, --quiet     nothing on standard error but errors and the folders that\n"
    "                  could not be listed\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Subcommands read the sources as the compiler does (the unit graph); see\n"
    "'pasdeps-cli SUBCOMMAND --help':\n"
    "  cycles          circular unit references\n"
    "  unused          units no other module uses\n"
    "  external        names used but defined by no module below FOLDER\n"
    "  why FROM TO     the shortest chain of uses from FROM to TO\n"
    "  graph           the whole graph for Graphviz, GraphML tools or scripts\n"
    "  check MAIN      the problems the compiler would stop at, for a program\n"
    "A subcommand is recognised only as the first argument: the tree of a folder\n"
    "named \"cycles\" is 'pasdeps-cli -- cycles' or 'pasdeps-cli ./cycles'.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read, 2 for a usage error\n"
    "or a FOLDER that does not exist or is no folder, 3 when the report is printed\n"
    "but is incomplete because folders below FOLDER could not be listed (each is\n"
    "named on standard error), 4 when cycles finds a cycle, why finds no chain or\n"
    "check finds problems.\n";

// Options, reading rules and exit statuses every subcommand shares; the
// subcommand's own text comes before, its own statuses after.
constexpr std::string_view kGraphCommon =
    "  --scope-names LIST  unit scope names, separated by ';' (\"System;Vcl\"): a\n"
    "                  name that matches no unit is tried with each prefix in turn\n"
    "  --jobs N        read the files on N threads, 1 to 256 (default: one per\n"
    "                  processor, at most 8); the result does not depend on it\n"
    "  -q, --quiet     nothing on standard error but errors and the folders that\n"
    "                  could not be listed\n"
    "  --warnings=all  every later definition of a unit on a line of its own\n"
    "                  (default --warnings=grouped: a line for each such unit)\n"
    "  --help          show this help and exit\n"
    "\n"
    "The compiler's reading:\n";

// The blank line at the start closes the list of compiler options printed just before. The last
// line has neither full stop nor newline on purpose of the join: the status text that follows
// finishes the sentence, so a sentence added at the end here would break every joined help text.
constexpr std::string_view kGraphReading =
    "\n"
    "Sources are the files below FOLDER named *.pas, *.pp, *.p, *.lpr or *.dpr (any\n"
    "case). Comments, strings and compiler directives are understood. Without a\n"
    "target, symbols, paths or a mode, conditional compilation is not evaluated, so\n"
    "every branch counts and include files are not read; with any of them, each\n"
    "file is read as the compiler reads it (see the README). Names compare without\n"
    "regard to case. Warnings (a unit defined twice, a uses clause that cannot be\n"
    "read) and the number of files that are no unit, program or library go to\n"
    "standard error, closed by a line that counts the warnings.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read, 2 for a usage error,\n"
    "3 when the report is printed but is incomplete because folders below FOLDER\n"
    "could not be listed (each is named on standard error)";

// Ends with an option row and a newline because the rows of kGraphCommon continue the same list
// directly below. The JSON row sketches a shape rather than a sample: the quoted words are keys
// without their values, and one element in brackets stands for the whole array.
constexpr std::string_view kCyclesUsage =
    "Usage: pasdeps-cli cycles [--interface-only] [--format text|json] [OPTIONS] FOLDER\n"
    "\n"
    "Prints every circular unit reference: first those through interface uses\n"
    "clauses alone, which the compiler rejects, then every cycle over all uses\n"
    "clauses. Each gives its units in scan order and one shortest cycle through\n"
    "the first of them: \"A -> B -> A\".\n"
    "\n"
    "Options:\n"
    "  --interface-only  only the cycles through interface clauses\n"
    "  --format text   a cycle in two lines (the default)\n"
    "  --format json   {\"folder\", \"cycles\": [{\"kind\", \"members\", \"path\"}]}\n";
// Starts with a comma because it continues the list of statuses that kGraphReading leaves open
// after 3. The second sentence settles the case where 3 and 4 both apply: 4 wins, so a caller that
// sees 4 cannot conclude that every folder was listed.
constexpr std::string_view kCyclesStatus =
    ", 4 when a cycle is found.\n"
    "When folders could not be listed and a cycle is found, the status is 4.\n";

// In the text row the capitals are places to fill in and the brackets are printed: a unit Foo in
// src/Foo.pas gives Foo (src/Foo.pas).
constexpr std::string_view kUnusedUsage =
    "Usage: pasdeps-cli unused [--format text|json] [OPTIONS] FOLDER\n"
    "\n"
    "Prints the units (not programs or libraries) that no other module below\n"
    "FOLDER uses, in scan order, each with its file.\n"
    "\n"
    "Options:\n"
    "  --format text   \"NAME (PATH)\" a line (the default)\n"
    "  --format json   {\"folder\", \"unused\": [{\"name\", \"path\"}]}\n";
// No status beyond the shared 0 to 3, but the open sentence still needs its full stop and the help
// its final newline; an empty text here would lose both.
constexpr std::string_view kUnusedStatus = ".\n";

// Adjacent literals are joined with nothing between them, so only the written newlines break a
// line; the JSON shape runs over two rows this way.
constexpr std::string_view kExternalUsage =
    "Usage: pasdeps-cli external [--format text|json] [OPTIONS] FOLDER\n"
    "\n"
    "Prints the names that uses clauses name but no module below FOLDER defines\n"
    "(the runtime library, packages, ...), in alphabetical order, each with the\n"
    "modules that use it.\n"
    "\n"
    "Options:\n"
    "  --format text   \"NAME: USER, USER\" a line (the default); users that share a\n"
    "                  name are followed by their files: \"USER (PATH)\"\n"
    "  --format json   {\"folder\", \"external\": [{\"name\",\n"
    "                  \"users\": [{\"name\", \"path\"}]}]}\n";
constexpr std::string_view kExternalStatus = ".\n";

// The only synopsis here with three operands, and their order counts: FROM and TO come before
// FOLDER. Without a chain there is still a JSON document, with a null path, so a script can test
// that or the status.
constexpr std::string_view kWhyUsage =
    "Usage: pasdeps-cli why [--format text|json] [OPTIONS] FROM TO FOLDER\n"
    "\n"
    "Prints the shortest chain of uses from the module FROM to the unit or external\n"
    "name TO: FROM, then each step as \"NAME (SECTION)\", the uses clause that\n"
    "leads to it (interface, implementation or program). FROM and TO are found as\n"
    "uses clauses find names; one that names nothing below FOLDER is a usage error.\n"
    "\n"
    "Options:\n"
    "  --format text   a step a line (the default)\n"
    "  --format json   {\"folder\", \"path\": [{\"name\", \"section\"}]}, \"path\" null\n"
    "                  without a chain\n";
// As with cycles, 4 takes precedence over 3. A 4 therefore does not prove that there is no chain
// in the whole tree, as an unlisted folder may hold the missing link.
constexpr std::string_view kWhyStatus =
    ", 4 when there is no chain.\n"
    "When folders could not be listed and there is no chain, the status is 4.\n";

// Descriptions start after 20 characters, against 18 in the shared options: with its two leading
// blanks, "--direction uses" alone fills 18 and would leave no gap. The bounds of 200 units, 600
// uses and 99 steps are plain text, so changing a limit elsewhere does not change them here.
constexpr std::string_view kGraphUsage =
    "Usage: pasdeps-cli graph [--format dot|graphml|json] [--no-external] [OPTIONS] FOLDER\n"
    "       pasdeps-cli graph --focus UNIT [--depth N] [--direction uses|users|both]\n"
    "                         [OPTIONS] FOLDER\n"
    "\n"
    "Prints the whole unit graph: every module, every external name, and an edge\n"
    "for every uses clause entry. With --focus, only the units around one.\n"
    "\n"
    "Options:\n"
    "  --format dot      Graphviz (the default): units as boxes, programs and\n"
    "                    libraries bold, external names as dashed ellipses,\n"
    "                    implementation uses dashed, uses inside a cycle red;\n"
    "                    'pasdeps-cli graph FOLDER | dot -Tsvg > units.svg'\n"
    "  --format graphml  GraphML with the keys label, kind, path and section\n"
    "  --format json     {\"folder\", \"nodes\": [{\"id\", \"name\", \"kind\", \"path\"}],\n"
    "                    \"edges\": [{\"from\", \"to\", \"section\"}]}\n"
    "  --no-external     leave out external names and the uses of them\n"
    "  --focus UNIT      only UNIT (a module or an external name) and the units\n"
    "                    around it, with every use among them; at most 200 units\n"
    "                    and 600 uses, as the window draws (the nearest units and\n"
    "                    UNIT's own uses kept first; what is left out is said)\n"
    "  --depth N         steps out from UNIT, 1 to 99 (default 1)\n"
    "  --direction uses  what UNIT uses, what those use, ...; 'users' the other\n"
    "                    way; 'both' (the default) UNIT's users on one side, what\n"
    "                    it uses on the other\n"
    "\n"
    "\n"
    "Graphviz's dot suits a few hundred units; for a whole large graph use its\n"
    "sfdp layout ('sfdp -Tsvg'): on 1,000 generated units with 8,000 uses sfdp\n"
    "took 3 to 5 s, dot had not finished after 10 minutes. Or draw a part of it\n"
    "with --focus.\n";
constexpr std::string_view kGraphStatus = ".\n";

// Complete in itself, with its own --help row and exit statuses; edits to kGraphCommon or
// kGraphReading do not reach it. Unlike the joined texts it lists no status 3.
constexpr std::string_view kCheckUsage =
    "Usage: pasdeps-cli check [--format text|json] [OPTIONS] MAIN|PROJECT\n"
    "\n"
    "Loads the units of the program MAIN as the compiler would, without compiling\n"
    "them, and prints every problem it would stop at, the one it would report\n"
    "first at the top: a unit it cannot find, a circular unit reference through\n"
    "interface uses clauses, an include file it cannot open. Each is a line\n"
    "\"FILE(LINE,COL): MESSAGE\" in the compiler's words.\n"
    "\n"
    "A unit is looked for as the compiler looks: the file of \"NAME in 'FILE'\",\n"
    "the current folder, MAIN's folder, the unit paths in order, then the folders\n"
    "the compiler's configuration file (fpc.cfg) names. A unit found only\n"
    "compiled (.ppu) is taken as it is. PROJECT is a Lazarus project (.lpi) or a\n"
    "Delphi project (.dproj): its main file, unit folders and the folders of the\n"
    "packages it requires are taken from it. The other subcommands also take\n"
    "MAIN or PROJECT in place of FOLDER and then answer for the units it loads.\n"
    "\n"
    "Options:\n"
    "  --format text   a problem a line (the default)\n"
    "  --format json   {\"main\", \"target\", \"verdict\", \"problems\": [{\"kind\",\n"
    "                  \"file\", \"line\", \"column\", \"message\", \"units\"}],\n"
    "                  \"units\": [{\"name\", \"path\"}]}\n"
    "  --unit-path DIR, -FuDIR  a folder to look for units in; may be repeated\n"
    "  --library-path DIR  a folder searched after the unit paths, e.g. the\n"
    "                  sources of a Delphi installation; may be repeated\n"
    "  --no-config     do not read the compiler's configuration file\n"
    "  --target NAME   fpc-linux-x86_64 (the default), fpc-win64, fpc-win32,\n"
    "                  fpc-darwin-aarch64, delphi-win32 or delphi-win64;\n"
    "                  Delphi's targets look for .pas files in any case, also\n"
    "                  with each of --scope-names in front, take a unit of\n"
    "                  Delphi's own libraries (SysUtils, Vcl.Forms...) as found,\n"
    "                  and word the problems as Delphi does\n"
    "  --build-mode NAME  a Lazarus project's build mode (default: its own)\n"
    "  --lazarus-dir DIR  where a Lazarus project's packages are looked for\n"
    "                  (default: the Lazarus sources installed below /usr/lib/lazarus)\n"
    "  --config NAME, --platform NAME  a Delphi project's configuration and\n"
    "                  platform (default: its own)\n"
    "  --help          show this help and exit\n"
    "\n"
    "Exit status: 0 when the compiler would find no problem, 1 when a file cannot\n"
    "be read, 2 for a usage error, 4 when there are problems.\n";

}  // namespace

std::string UsageText(Command command) {
    // The order of the parts is fixed by their edges: kGraphCommon ends with a heading that the
    // compiler options must follow, and kGraphReading ends in mid-sentence, so the status has to
    // come last.
    const auto subcommand = [](std::string_view own, std::string_view status) {
        // The chain of append calls yields a reference to the temporary string. The lambda's
        // deduced return type is a plain std::string, so the text is copied out before the
        // temporary goes; returning a reference instead would leave it dangling.
        return std::string(own)
            .append(kGraphCommon)
            .append(kCompilerOptionsUsage)
            .append(kGraphReading)
            .append(status);
    };
    switch (command) {
        case Command::Tree:
            return std::string(kTreeUsage);
        case Command::Cycles:
            return subcommand(kCyclesUsage, kCyclesStatus);
        case Command::Unused:
            return subcommand(kUnusedUsage, kUnusedStatus);
        case Command::External:
            return subcommand(kExternalUsage, kExternalStatus);
        case Command::Why:
            return subcommand(kWhyUsage, kWhyStatus);
        case Command::Graph:
            return subcommand(kGraphUsage, kGraphStatus);
        case Command::Check:
            return std::string(kCheckUsage);
    }
    // Reached only by a value that no case names, which then gets the tree help. The switch has no
    // default, so compilers that check enum switches can point out a new command without a case.
    return std::string(kTreeUsage);
}

}  // namespace pasdeps::cli
