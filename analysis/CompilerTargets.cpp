/*
 * Answers questions about compilers and syntax modes from constant tables: one symbol list per
 * target, one row per target for its names and family, and one row per mode for its symbols and
 * comment rule. Lookups are linear scans of these short tables, and a mode's name is the link from
 * a target to its mode row. The views and spans handed out point into static storage, so callers
 * may keep them for the whole run. Nothing is modified after compile time, so there is no order of
 * calls to respect and threads can share the tables.
 */
#include "analysis/CompilerTargets.h"

#include <array>

#include "analysis/AsciiCase.h"

namespace pasdeps {

namespace {

// Short names for the kinds, so that a table row fits on one line. A row that leaves the kind out
// gets Plain from the member's default: {"CONSOLE", ""} can be removed with -u, while {"CPU64",
// "", Kept} is defined again after the command line.
constexpr SymbolKind Kept = SymbolKind::Kept;
// Marks values that {$IF} can read but {$IFDEF} does not see. The value stays text, "36.0" for
// instance, and is not parsed here.
constexpr SymbolKind Constant = SymbolKind::Constant;

// The lists between the BEGIN/END SYMBOLS markers are what Debian's Free
// Pascal 3.2.2 reports with `fpc -va -T<os> -P<cpu>` while it compiles an
// empty program in its default mode (every "Macro defined", "Macro undefined"
// and "Macro X set to V" replayed in order); `bench/fpc-target-symbols.sh
// --check` derives them again and compares.

// fpc -va -Tlinux -Px86_64
constexpr PredefinedSymbol kFpcLinuxX86_64[] = {
    // BEGIN SYMBOLS fpc-linux-x86_64
    {"CONSOLE", ""},
    {"CPU64", "", Kept},
    {"CPUAMD64", "", Kept},
    {"CPUATHLON64", "", Kept},
    {"CPUINT64", "", Kept},
    {"CPUX64", "", Kept},
    {"CPUX86_64", "", Kept},
    {"CPUX86_HAS_CMOV", "", Kept},
    {"CPUX86_HAS_SSE2", "", Kept},
    {"CPUX86_HAS_SSEUNIT", "", Kept},
    {"ENDIAN_LITTLE", "", Kept},
    {"FPC", ""},
    {"FPC_ABI_DEFAULT", "", Kept},
    {"FPC_DYNARRAYCOPY_FIXED", ""},
    {"FPC_FULLVERSION", "30202", Kept},
    {"FPC_HAS_CEXTENDED", "", Kept},
    {"FPC_HAS_CONSTREF", ""},
    {"FPC_HAS_CPSTRING", "", Kept},
    {"FPC_HAS_FEATURE_ANSISTRINGS", "", Kept},
    {"FPC_HAS_FEATURE_CLASSES", "", Kept},
    {"FPC_HAS_FEATURE_COMMANDARGS", "", Kept},
    {"FPC_HAS_FEATURE_CONSOLEIO", "", Kept},
    {"FPC_HAS_FEATURE_DYNARRAYS", "", Kept},
    {"FPC_HAS_FEATURE_DYNLIBS", "", Kept},
    {"FPC_HAS_FEATURE_EXCEPTIONS", "", Kept},
    {"FPC_HAS_FEATURE_EXITCODE", "", Kept},
    {"FPC_HAS_FEATURE_FILEIO", "", Kept},
    {"FPC_HAS_FEATURE_HEAP", "", Kept},
    {"FPC_HAS_FEATURE_INITFINAL", "", Kept},
    {"FPC_HAS_FEATURE_OBJECTIVEC1", "", Kept},
    {"FPC_HAS_FEATURE_OBJECTS", "", Kept},
    {"FPC_HAS_FEATURE_PROCESSES", "", Kept},
    {"FPC_HAS_FEATURE_RANDOM", "", Kept},
    {"FPC_HAS_FEATURE_RESOURCES", "", Kept},
    {"FPC_HAS_FEATURE_RTTI", "", Kept},
    {"FPC_HAS_FEATURE_SOFTFPU", "", Kept},
    {"FPC_HAS_FEATURE_STACKCHECK", "", Kept},
    {"FPC_HAS_FEATURE_SUPPORT", ""},
    {"FPC_HAS_FEATURE_TEXTIO", "", Kept},
    {"FPC_HAS_FEATURE_THREADING", "", Kept},
    {"FPC_HAS_FEATURE_UNICODESTRINGS", "", Kept},
    {"FPC_HAS_FEATURE_VARIANTS", "", Kept},
    {"FPC_HAS_FEATURE_WIDESTRINGS", "", Kept},
    {"FPC_HAS_INDIRECT_ENTRY_INFORMATION", "", Kept},
    {"FPC_HAS_INTERNAL_ABS_INT64", "", Kept},
    {"FPC_HAS_INTERNAL_ABS_LONG", "", Kept},
    {"FPC_HAS_INTERNAL_BSF", "", Kept},
    {"FPC_HAS_INTERNAL_BSR", "", Kept},
    {"FPC_HAS_INTERNAL_ROX", "", Kept},
    {"FPC_HAS_INTERNAL_SAR", "", Kept},
    {"FPC_HAS_MEMBAR", ""},
    {"FPC_HAS_OPERATOR_ENUMERATOR", ""},
    {"FPC_HAS_RESSTRINITS", "", Kept},
    {"FPC_HAS_RIP_RELATIVE", "", Kept},
    {"FPC_HAS_TYPE_DOUBLE", "", Kept},
    {"FPC_HAS_TYPE_EXTENDED", "", Kept},
    {"FPC_HAS_TYPE_SINGLE", "", Kept},
    {"FPC_HAS_UNICODESTRING", "", Kept},
    {"FPC_HAS_WINLIKERESOURCES", ""},
    {"FPC_LINK_STATIC", "", Kept},
    {"FPC_LITTLE_ENDIAN", "", Kept},
    {"FPC_PATCH", "2", Kept},
    {"FPC_RELEASE", "2", Kept},
    {"FPC_RTTI_PACKSET1", "", Kept},
    {"FPC_SETBASE_USED", ""},
    {"FPC_STACKALIGNMENT", "16", Kept},
    {"FPC_STATICRIPFIXED", ""},
    {"FPC_VARIANTCOPY_FIXED", ""},
    {"FPC_VERSION", "3", Kept},
    {"FPC_WIDESTRING_EQUAL_UNICODESTRING", "", Kept},
    {"FPUSSE64", "", Kept},
    {"HASUNIX", ""},
    {"INTERNAL_BACKTRACE", "", Kept},
    {"LINUX", ""},
    {"REGCALL", "", Kept},
    {"STR_CONCAT_PROCS", "", Kept},
    {"UNIX", ""},
    {"VER3", ""},
    {"VER3_2", ""},
    {"VER3_2_2", ""},
    // END SYMBOLS fpc-linux-x86_64
};

// fpc -va -Twin64 -Px86_64. The compiler here builds for Windows as a cross
// compiler (FPC_CROSSCOMPILING; NEEDCROSSBINUTILS comes from Debian's fpc.cfg)
// and has no Windows system unit, so the FPC_HAS_FEATURE_ symbols that unit
// defines are added from kSystemUnitFeatures.
constexpr PredefinedSymbol kFpcWin64[] = {
    // BEGIN SYMBOLS fpc-win64
    {"CONSOLE", ""},
    {"CPU64", "", Kept},
    {"CPUAMD64", "", Kept},
    {"CPUATHLON64", "", Kept},
    {"CPUINT64", "", Kept},
    {"CPUX64", "", Kept},
    {"CPUX86_64", "", Kept},
    {"CPUX86_HAS_CMOV", "", Kept},
    {"CPUX86_HAS_SSE2", "", Kept},
    {"CPUX86_HAS_SSEUNIT", "", Kept},
    {"ENDIAN_LITTLE", "", Kept},
    {"FPC", ""},
    {"FPC_ABI_DEFAULT", "", Kept},
    {"FPC_COMP_IS_INT64", "", Kept},
    {"FPC_CROSSCOMPILING", ""},
    {"FPC_CURRENCY_IS_INT64", "", Kept},
    {"FPC_DYNARRAYCOPY_FIXED", ""},
    {"FPC_FULLVERSION", "30202", Kept},
    {"FPC_HAS_CEXTENDED", "", Kept},
    {"FPC_HAS_CONSTREF", ""},
    {"FPC_HAS_CPSTRING", "", Kept},
    {"FPC_HAS_FEATURE_SUPPORT", ""},
    {"FPC_HAS_INDIRECT_ENTRY_INFORMATION", "", Kept},
    {"FPC_HAS_INDIRECT_VAR_ACCESS", "", Kept},
    {"FPC_HAS_INTERNAL_ABS_INT64", "", Kept},
    {"FPC_HAS_INTERNAL_ABS_LONG", "", Kept},
    {"FPC_HAS_INTERNAL_BSF", "", Kept},
    {"FPC_HAS_INTERNAL_BSR", "", Kept},
    {"FPC_HAS_INTERNAL_ROX", "", Kept},
    {"FPC_HAS_INTERNAL_SAR", "", Kept},
    {"FPC_HAS_MEMBAR", ""},
    {"FPC_HAS_OPERATOR_ENUMERATOR", ""},
    {"FPC_HAS_RESSTRINITS", "", Kept},
    {"FPC_HAS_RIP_RELATIVE", "", Kept},
    {"FPC_HAS_TYPE_DOUBLE", "", Kept},
    {"FPC_HAS_TYPE_SINGLE", "", Kept},
    {"FPC_HAS_UNICODESTRING", "", Kept},
    {"FPC_HAS_WINLIKERESOURCES", ""},
    {"FPC_LINK_STATIC", "", Kept},
    {"FPC_LITTLE_ENDIAN", "", Kept},
    {"FPC_NO_GENERIC_STACK_CHECK", ""},
    {"FPC_PATCH", "2", Kept},
    {"FPC_RELEASE", "2", Kept},
    {"FPC_RTTI_PACKSET1", "", Kept},
    {"FPC_SETBASE_USED", ""},
    {"FPC_STACKALIGNMENT", "16", Kept},
    {"FPC_STATICRIPFIXED", ""},
    {"FPC_USE_TLS_DIRECTORY", "", Kept},
    {"FPC_USE_WIN64_SEH", "", Kept},
    {"FPC_VARIANTCOPY_FIXED", ""},
    {"FPC_VERSION", "3", Kept},
    {"FPC_WINLIKEWIDESTRING", ""},
    {"FPUSSE64", "", Kept},
    {"INTERNAL_BACKTRACE", "", Kept},
    {"MSWINDOWS", ""},
    {"NEEDCROSSBINUTILS", ""},
    {"REGCALL", "", Kept},
    {"STR_CONCAT_PROCS", "", Kept},
    {"VER3", ""},
    {"VER3_2", ""},
    {"VER3_2_2", ""},
    {"WIN64", ""},
    {"WINDOWS", ""},
    // END SYMBOLS fpc-win64
};

// fpc -va -Twin32 -Pi386, from ppcross386 built out of Debian's compiler
// sources by bench/fpc-cross-compilers.sh: a compiler for another processor
// (FPC_CPUCROSSCOMPILING) and another system (FPC_CROSSCOMPILING). No i386
// system unit is installed, so its FPC_HAS_FEATURE_ symbols come from
// kSystemUnitFeatures as for win64.
constexpr PredefinedSymbol kFpcWin32[] = {
    // BEGIN SYMBOLS fpc-win32
    {"CONSOLE", ""},
    {"CPU32", "", Kept},
    {"CPU386", "", Kept},
    {"CPU86", "", Kept},
    {"CPU87", "", Kept},
    {"CPUI386", "", Kept},
    {"CPUINT32", "", Kept},
    {"CPUPENTIUM", "", Kept},
    {"CPUX86", "", Kept},
    {"ENDIAN_LITTLE", "", Kept},
    {"FPC", ""},
    {"FPC_ABI_DEFAULT", "", Kept},
    {"FPC_CPUCROSSCOMPILING", ""},
    {"FPC_CROSSCOMPILING", ""},
    {"FPC_DYNARRAYCOPY_FIXED", ""},
    {"FPC_FULLVERSION", "30202", Kept},
    {"FPC_HAS_CEXTENDED", "", Kept},
    {"FPC_HAS_CONSTREF", ""},
    {"FPC_HAS_CPSTRING", "", Kept},
    {"FPC_HAS_FEATURE_SUPPORT", ""},
    {"FPC_HAS_INDIRECT_ENTRY_INFORMATION", "", Kept},
    {"FPC_HAS_INDIRECT_VAR_ACCESS", "", Kept},
    {"FPC_HAS_INTERNAL_ABS_INT64", "", Kept},
    {"FPC_HAS_INTERNAL_ABS_LONG", "", Kept},
    {"FPC_HAS_INTERNAL_BSF", "", Kept},
    {"FPC_HAS_INTERNAL_BSR", "", Kept},
    {"FPC_HAS_INTERNAL_ROX", "", Kept},
    {"FPC_HAS_INTERNAL_SAR", "", Kept},
    {"FPC_HAS_MEMBAR", ""},
    {"FPC_HAS_OPERATOR_ENUMERATOR", ""},
    {"FPC_HAS_RESSTRINITS", "", Kept},
    {"FPC_HAS_TYPE_DOUBLE", "", Kept},
    {"FPC_HAS_TYPE_EXTENDED", "", Kept},
    {"FPC_HAS_TYPE_SINGLE", "", Kept},
    {"FPC_HAS_UNICODESTRING", "", Kept},
    {"FPC_HAS_WINLIKERESOURCES", ""},
    {"FPC_LINK_STATIC", "", Kept},
    {"FPC_LITTLE_ENDIAN", "", Kept},
    {"FPC_NO_GENERIC_STACK_CHECK", ""},
    {"FPC_PATCH", "2", Kept},
    {"FPC_RELEASE", "2", Kept},
    {"FPC_RTTI_PACKSET1", "", Kept},
    {"FPC_SETBASE_USED", ""},
    {"FPC_STACKALIGNMENT", "4", Kept},
    {"FPC_STATICRIPFIXED", ""},
    {"FPC_USE_TLS_DIRECTORY", "", Kept},
    {"FPC_USE_WIN32_SEH", "", Kept},
    {"FPC_VARIANTCOPY_FIXED", ""},
    {"FPC_VERSION", "3", Kept},
    {"FPC_WINLIKEWIDESTRING", ""},
    {"FPUX87", "", Kept},
    {"INTERNAL_BACKTRACE", "", Kept},
    {"MSWINDOWS", ""},
    {"NEEDCROSSBINUTILS", ""},
    {"REGCALL", "", Kept},
    {"STR_CONCAT_PROCS", "", Kept},
    {"VER3", ""},
    {"VER3_2", ""},
    {"VER3_2_2", ""},
    {"WIN32", ""},
    {"WINDOWS", ""},
    // END SYMBOLS fpc-win32
};

// fpc -va -Tdarwin -Paarch64, from ppcrossa64 built the same way.
constexpr PredefinedSymbol kFpcDarwinAarch64[] = {
    // BEGIN SYMBOLS fpc-darwin-aarch64
    {"BSD", ""},
    {"CONSOLE", ""},
    {"CPU64", "", Kept},
    {"CPUAARCH64", "", Kept},
    {"CPUARMV8", "", Kept},
    {"CPUINT64", "", Kept},
    {"DARWIN", ""},
    {"ENDIAN_LITTLE", "", Kept},
    {"FPC", ""},
    {"FPC_ABI_AARCH64IOS", "", Kept},
    {"FPC_COMP_IS_INT64", "", Kept},
    {"FPC_CPUCROSSCOMPILING", ""},
    {"FPC_CROSSCOMPILING", ""},
    {"FPC_CURRENCY_IS_INT64", "", Kept},
    {"FPC_DYNARRAYCOPY_FIXED", ""},
    {"FPC_FULLVERSION", "30202", Kept},
    {"FPC_HAS_CEXTENDED", "", Kept},
    {"FPC_HAS_CONSTREF", ""},
    {"FPC_HAS_CPSTRING", "", Kept},
    {"FPC_HAS_FEATURE_SUPPORT", ""},
    {"FPC_HAS_INDIRECT_ENTRY_INFORMATION", "", Kept},
    {"FPC_HAS_INTERNAL_ABS_INT64", "", Kept},
    {"FPC_HAS_INTERNAL_ABS_LONG", "", Kept},
    {"FPC_HAS_INTERNAL_BSF", "", Kept},
    {"FPC_HAS_INTERNAL_BSR", "", Kept},
    {"FPC_HAS_INTERNAL_ROX", "", Kept},
    {"FPC_HAS_INTERNAL_SAR", "", Kept},
    {"FPC_HAS_MEMBAR", ""},
    {"FPC_HAS_OPERATOR_ENUMERATOR", ""},
    {"FPC_HAS_RESSTRINITS", "", Kept},
    {"FPC_HAS_TYPE_DOUBLE", "", Kept},
    {"FPC_HAS_TYPE_SINGLE", "", Kept},
    {"FPC_HAS_UNICODESTRING", "", Kept},
    {"FPC_HAS_WINLIKERESOURCES", ""},
    {"FPC_LINK_STATIC", "", Kept},
    {"FPC_LITTLE_ENDIAN", "", Kept},
    {"FPC_PATCH", "2", Kept},
    {"FPC_PIC", "", Kept},
    {"FPC_RELEASE", "2", Kept},
    {"FPC_REQUIRES_PROPER_ALIGNMENT", ""},
    {"FPC_RTTI_PACKSET1", "", Kept},
    {"FPC_SETBASE_USED", ""},
    {"FPC_STACKALIGNMENT", "16", Kept},
    {"FPC_STATICRIPFIXED", ""},
    {"FPC_VARIANTCOPY_FIXED", ""},
    {"FPC_VERSION", "3", Kept},
    {"FPC_WIDESTRING_EQUAL_UNICODESTRING", "", Kept},
    {"FPUVFP", "", Kept},
    {"HASUNIX", ""},
    {"INTERNAL_BACKTRACE", "", Kept},
    {"MAC_OS_X_VERSION_MIN_REQUIRED", "110000", Kept},
    {"NEEDCROSSBINUTILS", ""},
    {"PIC", "", Kept},
    {"STR_CONCAT_PROCS", "", Kept},
    {"UNIX", ""},
    {"VER3", ""},
    {"VER3_2", ""},
    {"VER3_2_2", ""},
    // END SYMBOLS fpc-darwin-aarch64
};

// What the system unit of a full run-time library defines for the units that
// use it (every feature present); taken from the Linux list above.
constexpr PredefinedSymbol kSystemUnitFeatures[] = {
    {"FPC_HAS_FEATURE_ANSISTRINGS", "", Kept}, {"FPC_HAS_FEATURE_CLASSES", "", Kept},
    {"FPC_HAS_FEATURE_COMMANDARGS", "", Kept}, {"FPC_HAS_FEATURE_CONSOLEIO", "", Kept},
    {"FPC_HAS_FEATURE_DYNARRAYS", "", Kept},   {"FPC_HAS_FEATURE_DYNLIBS", "", Kept},
    {"FPC_HAS_FEATURE_EXCEPTIONS", "", Kept},  {"FPC_HAS_FEATURE_EXITCODE", "", Kept},
    {"FPC_HAS_FEATURE_FILEIO", "", Kept},      {"FPC_HAS_FEATURE_HEAP", "", Kept},
    {"FPC_HAS_FEATURE_INITFINAL", "", Kept},   {"FPC_HAS_FEATURE_OBJECTIVEC1", "", Kept},
    {"FPC_HAS_FEATURE_OBJECTS", "", Kept},     {"FPC_HAS_FEATURE_PROCESSES", "", Kept},
    {"FPC_HAS_FEATURE_RANDOM", "", Kept},      {"FPC_HAS_FEATURE_RESOURCES", "", Kept},
    {"FPC_HAS_FEATURE_RTTI", "", Kept},        {"FPC_HAS_FEATURE_SOFTFPU", "", Kept},
    {"FPC_HAS_FEATURE_STACKCHECK", "", Kept},  {"FPC_HAS_FEATURE_TEXTIO", "", Kept},
    {"FPC_HAS_FEATURE_THREADING", "", Kept},   {"FPC_HAS_FEATURE_UNICODESTRINGS", "", Kept},
    {"FPC_HAS_FEATURE_VARIANTS", "", Kept},    {"FPC_HAS_FEATURE_WIDESTRINGS", "", Kept},
};

// Delphi 12 Athens, as its documentation lists the predefined conditionals
// for 32-bit Windows (DCC32): "Conditional compilation (Delphi)",
// https://docwiki.embarcadero.com/RADStudio/Athens/en/Conditional_compilation_(Delphi),
// its table "Predefined Conditionals"; VER360 and CompilerVersion 36.0 from
// https://docwiki.embarcadero.com/RADStudio/Athens/en/Compiler_Versions.
// CompilerVersion and RTLVersion are System's constants. CONSOLE is left
// out: the compiler defines it only for a console application, which the
// source does not tell (-dCONSOLE adds it).
constexpr PredefinedSymbol kDelphiWin32[] = {
    {"VER360", ""},
    {"DCC", ""},
    {"CONDITIONALEXPRESSIONS", ""},
    {"UNICODE", ""},
    {"NATIVECODE", ""},
    {"ASSEMBLER", ""},
    {"MSWINDOWS", ""},
    {"WIN32", ""},
    {"CPUX86", ""},
    {"CPU386", ""},
    {"CPU32BITS", ""},
    {"UNDERSCOREIMPORTNAME", ""},
    {"CompilerVersion", "36.0", Constant},
    {"RTLVersion", "36.0", Constant},
};

// The same page's column for 64-bit Windows (DCC64): no CPU386 and no
// UNDERSCOREIMPORTNAME, which only the 32-bit compiler defines.
constexpr PredefinedSymbol kDelphiWin64[] = {
    {"VER360", ""},
    {"DCC", ""},
    {"CONDITIONALEXPRESSIONS", ""},
    {"UNICODE", ""},
    {"NATIVECODE", ""},
    {"ASSEMBLER", ""},
    {"MSWINDOWS", ""},
    {"WIN64", ""},
    {"CPUX64", ""},
    {"CPU64BITS", ""},
    {"CompilerVersion", "36.0", Constant},
    {"RTLVersion", "36.0", Constant},
};

// One row of the target table, which ties the enumerator to its spellings and its family. The
// symbol lists are not part of the row: TargetSymbols and SystemUnitFeatures choose them by
// switch, so a new target needs a row here and a case there.
struct TargetInfo {
    CompilerTarget target;
    // TargetName returns this spelling unchanged, and TargetByName compares against it without
    // regard to case, so a name that was printed can be read back.
    std::string_view name;
    // Lower case, since TargetByCompilerOptions lowers its input and then compares exactly. Empty
    // for the Delphi targets, which are not chosen by these options.
    std::string_view system;     // as -T names it
    std::string_view processor;  // as -P names it
    // Decides whether the -T and -P lookup considers the row, which default mode the target gets,
    // and whether StartingSymbols adds the mode's symbols.
    CompilerFamily family;
};

// The row order is the order AllTargets reports. The first row is also what InfoOf falls back to,
// so it should stay the default target. The size is written out and has to grow with a new row:
// too many rows do not compile, while too large a size would leave value-initialized rows with
// empty names at the end.
constexpr std::array<TargetInfo, 6> kTargets{{
    {CompilerTarget::FpcLinuxX86_64, "fpc-linux-x86_64", "linux", "x86_64",
     CompilerFamily::FreePascal},
    {CompilerTarget::FpcWin64, "fpc-win64", "win64", "x86_64", CompilerFamily::FreePascal},
    {CompilerTarget::FpcWin32, "fpc-win32", "win32", "i386", CompilerFamily::FreePascal},
    {CompilerTarget::FpcDarwinAarch64, "fpc-darwin-aarch64", "darwin", "aarch64",
     CompilerFamily::FreePascal},
    {CompilerTarget::DelphiWin32, "delphi-win32", "", "", CompilerFamily::Delphi},
    {CompilerTarget::DelphiWin64, "delphi-win64", "", "", CompilerFamily::Delphi},
}};

// Copies the enumerator column into an array of its own, because a span needs its elements side by
// side and in kTargets they are separated by the other fields. Deriving the list from the table
// keeps the two in the same order and of the same length.
constexpr std::array<CompilerTarget, kTargets.size()> MakeTargetList() {
    std::array<CompilerTarget, kTargets.size()> list{};
    for (std::size_t i = 0; i < kTargets.size(); ++i) list[i] = kTargets[i].target;
    return list;
}

// Evaluated at compile time, so the list is ready before any code runs, static initializers
// included.
constexpr std::array<CompilerTarget, kTargets.size()> kTargetList = MakeTargetList();

// Searches by enumerator instead of using its number as an index, so the rows may be ordered for
// display without regard to the enum. The reference is to a static row and stays valid.
const TargetInfo& InfoOf(CompilerTarget target) {
    for (const TargetInfo& info : kTargets) {
        if (info.target == target) return info;
    }
    // Each enumerator has a row, so this is reached only by a value cast from outside the enum. It
    // then gets the name and family of fpc-linux-x86_64, whereas TargetSymbols gives such a value
    // an empty list.
    return kTargets[0];
}

// One row of the mode table. Having the comment rule and the symbols in the same row means that a
// mode known to IsKnownMode has an answer for both.
struct ModeInfo {
    // Lower case, and compared exactly by FindMode.
    std::string_view name;
    bool nestedComments;
    // Filled from the front: ModeSymbols stops at the first empty name, so a symbol placed after a
    // gap would not be reported. The longest row, "delphiunicode", uses all three places; a mode
    // with more symbols needs a larger array.
    std::array<std::string_view, 3> symbols;  // empty names unused
};

// "fpc" has no symbol of its own, which ModeSymbols reports as an empty span, the same answer as
// for an unknown mode; only IsKnownMode tells the two apart. The "delphi" row also serves the
// Delphi targets, whose default mode has that name, and so gives them comments that do not nest.
constexpr std::array<ModeInfo, 8> kModes{{
    {"fpc", true, {}},
    {"objfpc", true, {"FPC_OBJFPC"}},
    {"delphi", false, {"FPC_DELPHI"}},
    {"delphiunicode", false, {"FPC_DELPHI", "FPC_UNICODESTRINGS", "UNICODE"}},
    {"tp", false, {"FPC_TP"}},
    {"macpas", false, {"FPC_MACPAS"}},
    {"iso", false, {"FPC_ISO"}},
    {"extendedpascal", false, {"FPC_EXTENDEDPASCAL"}},
}};

// Exact comparison: "objfpc" is found and "ObjFPC" is not, so callers lower the name first.
// Returns a pointer into the static table, or null for an unknown mode, which each caller here
// turns into its own negative answer.
const ModeInfo* FindMode(std::string_view mode) {
    for (const ModeInfo& info : kModes) {
        if (info.name == mode) return &info;
    }
    return nullptr;
}

}  // namespace

std::string_view TargetName(CompilerTarget target) { return InfoOf(target).name; }

// Takes the full target name only: "FPC-Win64" gives FpcWin64, while "win64" matches no row and
// gives none. There is no fallback to the default target, so the caller can tell a wrong name from
// a valid one.
std::optional<CompilerTarget> TargetByName(std::string_view name) {
    for (const TargetInfo& info : kTargets) {
        if (EqualsIgnoringAsciiCase(name, info.name)) return info.target;
    }
    return std::nullopt;
}

// Each empty option is replaced by its own default before the search, without regard to the other
// one. ("Win64", "") becomes win64 with x86_64 and finds FpcWin64. ("win32", "") becomes win32
// with x86_64 and finds nothing, because the win32 row asks for i386; both options have to be
// given there.
std::optional<CompilerTarget> TargetByCompilerOptions(std::string_view system,
                                                      std::string_view processor) {
    // The default is put in before lowering, so a single string serves both cases. The result is
    // an owned copy, which leaves the caller's text untouched.
    const std::string lowSystem = LowerAsciiCopy(system.empty() ? "linux" : system);
    std::string lowProcessor = LowerAsciiCopy(processor);
    if (lowProcessor.empty()) lowProcessor = "x86_64";
    for (const TargetInfo& info : kTargets) {
        // Both columns have to agree, since the system alone does not settle the processor. The
        // family test keeps out the Delphi rows, whose two columns are empty and name no system or
        // processor.
        if (info.family == CompilerFamily::FreePascal && info.system == lowSystem &&
            info.processor == lowProcessor)
            return info.target;
    }
    // A pair such as linux with i386 is not replaced by the nearest target: its symbols would
    // describe another processor.
    return std::nullopt;
}

// The span refers to the static list, so it can be kept and walked at any time.
std::span<const CompilerTarget> AllTargets() { return kTargetList; }

CompilerFamily FamilyOf(CompilerTarget target) { return InfoOf(target).family; }

// Hands out a view of the target's whole list, all kinds mixed. StartingSymbols walks it twice,
// first for the symbols that -u may remove and for constants, then for the Kept ones, so the order
// of rows within a list does not decide what survives the command line.
std::span<const PredefinedSymbol> TargetSymbols(CompilerTarget target) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a target is added.
    switch (target) {
        case CompilerTarget::FpcLinuxX86_64:
            return kFpcLinuxX86_64;
        case CompilerTarget::FpcWin64:
            return kFpcWin64;
        case CompilerTarget::DelphiWin32:
            return kDelphiWin32;
        case CompilerTarget::DelphiWin64:
            return kDelphiWin64;
        case CompilerTarget::FpcWin32:
            return kFpcWin32;
        case CompilerTarget::FpcDarwinAarch64:
            return kFpcDarwinAarch64;
    }
    // Reached only by a value outside the enum; the empty span makes callers' loops do nothing.
    return {};
}

// The three targets named here share one list, as their own lists carry FPC_HAS_FEATURE_SUPPORT
// but none of the single features. StartingSymbols adds these last, so -uFPC_HAS_FEATURE_HEAP has
// no effect on fpc-win64, just as on Linux, where the same symbol is Kept.
std::span<const PredefinedSymbol> SystemUnitFeatures(CompilerTarget target) {
    switch (target) {
        case CompilerTarget::FpcWin64:
        case CompilerTarget::FpcWin32:
        case CompilerTarget::FpcDarwinAarch64:
            return kSystemUnitFeatures;
        // Linux has these symbols in its own list already, and they do not apply to the Delphi
        // targets.
        default:
            return {};
    }
}

// Both results are names of rows in kModes, so they can go straight to ModeSymbols and
// ModeNestsComments; a name changed in one place has to change in the other. They are string
// literals, so the view does not dangle.
std::string_view DefaultMode(CompilerTarget target) {
    return FamilyOf(target) == CompilerFamily::Delphi ? "delphi" : "fpc";
}

bool IsKnownMode(std::string_view mode) { return FindMode(mode) != nullptr; }

// Returns the used front part of the mode's fixed array without copying. "delphiunicode" gives
// three names, "objfpc" gives one and "fpc" gives none.
std::span<const std::string_view> ModeSymbols(std::string_view mode) {
    const ModeInfo* info = FindMode(mode);
    if (info == nullptr) return {};
    // Counts up to the first empty name. The bound is tested before the element is read, which
    // matters for "delphiunicode": its row is full, so the count reaches 3 and there is no empty
    // name to stop at.
    std::size_t count = 0;
    while (count < info->symbols.size() && !info->symbols[count].empty()) ++count;
    // The data pointer leads into kModes, so the span outlives this call.
    return {info->symbols.data(), count};
}

// Decides where a comment ends. In "{ a { b } c }" a nesting mode such as "objfpc" closes the
// comment at the last brace; "delphi" closes it at the first one and reads "c }" as source. An
// unknown mode counts as not nesting.
bool ModeNestsComments(std::string_view mode) {
    const ModeInfo* info = FindMode(mode);
    return info != nullptr && info->nestedComments;
}

}  // namespace pasdeps
