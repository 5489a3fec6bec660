/*
 * Writes Lazarus and Delphi project files into a temporary folder, reads them and compares the
 * settings that come out: main file, search paths, defines, mode and target. ReadProjectFile gives
 * the settings for one chosen build mode or configuration, while ReadProjectFileOffer lists the
 * choices a file has. The Lazarus tests also need package files below a folder passed as the
 * Lazarus directory, because required packages are looked up there. Files that cannot be used must
 * raise EProjectFileError.
 */
#include <gtest/gtest.h>

#include "projects/ProjectFile.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

using testing::TempFolder;

// A project in app/ with a Debug build mode, a custom option line and two
// required packages, one of which is below the Lazarus folder.
const char* const kLazarusProject = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<CONFIG>
  <ProjectOptions>
    <General><MainUnit Value="1"/></General>
    <BuildModes>
      <Item Name="Default" Default="True"/>
      <Item Name="Debug">
        <CompilerOptions>
          <SearchPaths><OtherUnitFiles Value="debug;lib/$(TargetCPU)-$(TargetOS)"/></SearchPaths>
          <CodeGeneration><TargetOS Value="Win64"/></CodeGeneration>
          <Other><CustomOptions Value="-dDEBUG -gl  -dLEVEL:=2"/></Other>
        </CompilerOptions>
      </Item>
    </BuildModes>
    <RequiredPackages>
      <Item1><PackageName Value="LCL"/></Item1>
      <Item2><PackageName Value="NotInstalled"/></Item2>
    </RequiredPackages>
    <Units>
      <Unit0><Filename Value="form1.pas"/></Unit0>
      <Unit1><Filename Value="project1.lpr"/></Unit1>
    </Units>
  </ProjectOptions>
  <CompilerOptions>
    <SearchPaths>
      <OtherUnitFiles Value="src;..\shared"/>
      <IncludeFiles Value="inc"/>
    </SearchPaths>
    <Parsing><SyntaxOptions><SyntaxMode Value="Delphi"/></SyntaxOptions></Parsing>
    <Other><CustomOptions Value="-dRELEASE"/></Other>
  </CompilerOptions>
</CONFIG>
)xml";

// The project itself does not name LazUtils. Its folder can reach the unit paths only through the
// requirement stated here, so this package shows that requirements are followed from package to
// package.
const char* const kLclPackage = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<CONFIG>
  <Package>
    <Name Value="LCL"/>
    <CompilerOptions><SearchPaths><OtherUnitFiles Value="interfaces/$(LCLWidgetType)"/></SearchPaths></CompilerOptions>
    <RequiredPkgs><Item1><PackageName Value="LazUtils"/></Item1></RequiredPkgs>
  </Package>
</CONFIG>
)xml";

// Has no search path, so what it adds to the unit paths is just the folder its file lies in.
const char* const kLazUtilsPackage = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<CONFIG><Package><Name Value="LazUtils"/></Package></CONFIG>
)xml";

// GoogleTest makes a new fixture object for each test, so each starts with a folder of its own. No
// package file is written for NotInstalled, which the project requires too.
class LazarusProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.Write("app/project1.lpi", kLazarusProject);
        folder_.Write("lazarus/lcl/lcl.lpk", kLclPackage);
        folder_.Write("lazarus/components/lazutils/LazUtils.lpk", kLazUtilsPackage);
    }
    // The braces hold the build mode, the Lazarus folder, and the Delphi configuration and
    // platform, which play no part here. An empty buildMode selects the default one.
    ProjectSettings Read(const std::string& buildMode) const {
        return ReadProjectFile(folder_.Str() + "/app/project1.lpi",
                               {buildMode, folder_.Str() + "/lazarus", {}, {}});
    }
    std::string Under(const std::string& relative) const { return folder_.Str() + "/" + relative; }

    TempFolder folder_;
};

TEST_F(LazarusProjectTest, DefaultBuildModeTakesTheTopOptionsAndThePackages) {
    const ProjectSettings settings = Read("");
    // MainUnit has the value 1 and so picks Unit1, project1.lpr, rather than form1.pas in Unit0.
    // The name is taken relative to the project's folder, app/.
    EXPECT_EQ(settings.mainFile, Under("app/project1.lpr"));
    // The project's own paths come first, resolved from app/: "..\shared" has its backslash turned
    // and its parent step folded, which gives "shared". The packages follow in the order they are
    // reached, each with its folder before its search paths.
    EXPECT_EQ(settings.unitPaths,
              (std::vector<std::string>{Under("app/src"), Under("shared"), Under("lazarus/lcl"),
                                        Under("lazarus/lcl/interfaces/gtk2"),
                                        Under("lazarus/components/lazutils")}));
    EXPECT_EQ(settings.includePaths, std::vector<std::string>{Under("app/inc")});
    // The option is "-dRELEASE"; the define is what follows "-d".
    EXPECT_EQ(settings.defines, std::vector<std::string>{"RELEASE"});
    EXPECT_EQ(settings.mode, "delphi");
    EXPECT_EQ(settings.packagesNotFound, std::vector<std::string>{"NotInstalled"});
    EXPECT_FALSE(settings.delphi);
}

TEST_F(LazarusProjectTest, NamedBuildModeTakesItsOwnOptionsAndTargetMacros) {
    // The file spells the mode "Debug", so this also checks that modes are matched without regard
    // to case.
    const ProjectSettings settings = Read("debug");
    EXPECT_EQ(settings.targetOs, "win64");
    // Of "-dDEBUG -gl  -dLEVEL:=2", "-gl" is no define and leaves no entry, and neither does the
    // double space. The value after ":=" stays with its name. RELEASE is absent because it belongs
    // to the top options, which the default mode uses.
    EXPECT_EQ(settings.defines, (std::vector<std::string>{"DEBUG", "LEVEL:=2"}));
    ASSERT_GE(settings.unitPaths.size(), 3u);
    EXPECT_EQ(settings.unitPaths[0], Under("app/debug"));
    // $(TargetOS) takes the value this mode sets, in lower case. The file names no processor, so
    // x86_64 is what $(TargetCPU) gives without one.
    EXPECT_EQ(settings.unitPaths[1], Under("app/lib/x86_64-win64"));
    // The widget set follows the target.
    EXPECT_EQ(settings.unitPaths[3], Under("lazarus/lcl/interfaces/win32"));
}

TEST_F(LazarusProjectTest, OffersItsBuildModesInTheFilesOrder) {
    // Needs neither a build mode nor the Lazarus folder, as it only lists what can be chosen. The
    // lists for Delphi stay empty.
    const ProjectFileOffer offer = ReadProjectFileOffer(Under("app/project1.lpi"));
    EXPECT_EQ(offer.buildModes, (std::vector<std::string>{"Default", "Debug"}));
    EXPECT_TRUE(offer.configs.empty());
    EXPECT_TRUE(offer.platforms.empty());
}

// An unknown name must not fall back to the default mode, whose settings would then pass for those
// asked for.
TEST_F(LazarusProjectTest, UnknownBuildModeIsAnError) {
    EXPECT_THROW(Read("Profile"), EProjectFileError);
}

// The conditions work as a chain and are evaluated from top to bottom. With nothing chosen, Config
// becomes Debug, which sets Cfg_1 and Base; Base then opens the group with the search paths, and
// Cfg_1 the one with DEBUG. A group that tests a property must therefore stand below the one that
// sets it.
const char* const kDelphiProject =
    R"xml(<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
  <PropertyGroup>
    <MainSource>Tool.dpr</MainSource>
    <Config Condition="'$(Config)'==''">Debug</Config>
    <Platform Condition="'$(Platform)'==''">Win32</Platform>
  </PropertyGroup>
  <PropertyGroup Condition="'$(Config)'=='Base' or '$(Base)'!=''"><Base>true</Base></PropertyGroup>
  <PropertyGroup Condition="'$(Config)'=='Debug' or '$(Cfg_1)'!=''"><Cfg_1>true</Cfg_1><Base>true</Base></PropertyGroup>
  <PropertyGroup Condition="'$(Config)'=='Release' or '$(Cfg_2)'!=''"><Cfg_2>true</Cfg_2><Base>true</Base></PropertyGroup>
  <PropertyGroup Condition="('$(Platform)'=='Win64' and '$(Base)'=='true') or '$(Base_Win64)'!=''"><Base_Win64>true</Base_Win64></PropertyGroup>
  <PropertyGroup Condition="'$(Base)'!=''">
    <DCC_Namespace>System;Vcl;$(DCC_Namespace)</DCC_Namespace>
    <DCC_UnitSearchPath>Source\Common;$(BDS)\lib;$(DCC_UnitSearchPath)</DCC_UnitSearchPath>
  </PropertyGroup>
  <PropertyGroup Condition="'$(Cfg_1)'!=''"><DCC_Define>DEBUG;$(DCC_Define)</DCC_Define></PropertyGroup>
  <PropertyGroup Condition="'$(Cfg_2)'!=''"><DCC_Define>RELEASE;$(DCC_Define)</DCC_Define></PropertyGroup>
  <PropertyGroup Condition="'$(Base_Win64)'!=''"><DCC_Define>X64ONLY;$(DCC_Define)</DCC_Define></PropertyGroup>
</Project>
)xml";

TEST(DelphiProjectTest, ConfigAndPlatformPickThePropertyGroups) {
    const TempFolder folder;
    folder.Write("proj/Tool.dproj", kDelphiProject);
    const std::string path = folder.Str() + "/proj/Tool.dproj";
    struct Row {
        std::string config, platform;
        std::vector<std::string> defines;
        std::string targetOs;
    };
    // The third row shows the order of defines. Cfg_2 first makes the list "RELEASE;", then the
    // Win64 group puts X64ONLY in front of the list so far, so X64ONLY comes first.
    for (const Row& row : std::vector<Row>{{"", "", {"DEBUG"}, "win32"},
                                           {"Release", "", {"RELEASE"}, "win32"},
                                           {"Release", "Win64", {"X64ONLY", "RELEASE"}, "win64"}}) {
        const ProjectSettings settings = ReadProjectFile(path, {{}, {}, row.config, row.platform});
        EXPECT_EQ(settings.defines, row.defines) << row.config << " " << row.platform;
        EXPECT_EQ(settings.targetOs, row.targetOs) << row.config << " " << row.platform;
        EXPECT_TRUE(settings.delphi);
        EXPECT_EQ(settings.mainFile, folder.Str() + "/proj/Tool.dpr");
        // The value ends in $(DCC_Namespace), which is still empty at that point and must not add
        // an empty third name.
        EXPECT_EQ(settings.scopeNames, (std::vector<std::string>{"System", "Vcl"}));
        // $(BDS) is not known here: that folder is left out.
        EXPECT_EQ(settings.unitPaths,
                  std::vector<std::string>{folder.Str() + "/proj/Source/Common"});
    }
}

TEST(DelphiProjectTest, OffersItsConfigurationsAndEnabledPlatforms) {
    const TempFolder folder;
    std::string project = kDelphiProject;
    // The new elements go in front of the closing root tag, so the text stays one well-formed
    // document.
    project.insert(project.rfind("</Project>"), R"xml(
  <ItemGroup>
    <BuildConfiguration Include="Base"><Key>Base</Key></BuildConfiguration>
    <BuildConfiguration Include="Debug"><Key>Cfg_1</Key></BuildConfiguration>
    <BuildConfiguration Include="Release"><Key>Cfg_2</Key></BuildConfiguration>
  </ItemGroup>
  <ProjectExtensions><BorlandProject><Platforms>
    <Platform value="Win32">True</Platform>
    <Platform value="Win64">True</Platform>
    <Platform value="Linux64">False</Platform>
  </Platforms></BorlandProject></ProjectExtensions>
)xml");
    folder.Write("Tool.dproj", project);
    const ProjectFileOffer offer = ReadProjectFileOffer(folder.Str() + "/Tool.dproj");
    // Base is declared like the other configurations but is not offered: it holds what they share.
    EXPECT_EQ(offer.configs, (std::vector<std::string>{"Debug", "Release"}));
    // Linux64 is listed with the value False and so is left out.
    EXPECT_EQ(offer.platforms, (std::vector<std::string>{"Win32", "Win64"}));
    EXPECT_TRUE(offer.buildModes.empty());
}

// The files fail in different ways: broken.lpi ends with open elements, other.lpi is well formed
// but has no ProjectOptions, nomain.dproj names no main source, and absent.lpi does not exist.
TEST(ProjectFileTest, BrokenOrForeignFilesAreErrors) {
    const TempFolder folder;
    folder.Write("broken.lpi", "<CONFIG><ProjectOptions>");
    folder.Write("other.lpi", "<CONFIG><Package/></CONFIG>");
    folder.Write("nomain.dproj", "<Project><PropertyGroup/></Project>");
    for (const char* name : {"broken.lpi", "other.lpi", "nomain.dproj", "absent.lpi"}) {
        EXPECT_THROW(ReadProjectFile(folder.Str() + "/" + name, {}), EProjectFileError) << name;
        // nomain.dproj is well formed and lacks only its main source, so what it offers is left
        // out of this check.
        if (std::string(name) != "nomain.dproj") {
            EXPECT_THROW(ReadProjectFileOffer(folder.Str() + "/" + name), EProjectFileError)
                << name;
        }
    }
}

}  // namespace
}  // namespace pasdeps
