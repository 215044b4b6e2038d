/*
 * Tests two parts of the missing-start-content report: pulling the resource name out of an engine
 * error text, and turning that name into the path the user would find in the install. The path
 * tests build a temporary install root with a resources.cfg that lists two resource folders and a
 * content list of files. FileOf maps a bare file name through that list and those folders, and
 * falls back to the bare name when it cannot. A last test checks the message box text for the path
 * and for the advice it must and must not give.
 */
#include "client/CMissingStartContent.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// One engine error text and the resource name expected from it; an empty resource means the text
// names no missing resource.
struct ErrorCase
{
    const char* engineError;
    const char* resource;
};

class CMissingResourceTest : public ::testing::TestWithParam<ErrorCase>
{
};
} // namespace

TEST_P(CMissingResourceTest, NamesTheResourceTheEngineCouldNotFind)
{
    EXPECT_EQ(CMissingStartContent::MissingResource(GetParam().engineError), GetParam().resource);
}

// The last case mentions a mesh but reports a bad header rather than a missing file, so no name is
// expected.
INSTANTIATE_TEST_SUITE_P(
    Errors, CMissingResourceTest,
    ::testing::Values(
        ErrorCase{"Cannot locate resource dog_hsq.mesh in resource group General.", "dog_hsq.mesh"},
        ErrorCase{"Unable to derive resource group for Shadow.mesh automatically since the resource was not found.",
                  "Shadow.mesh"},
        ErrorCase{"Cannot locate resource dog_hsq.skeleton.", "dog_hsq.skeleton"},
        ErrorCase{"dog_hsq.mesh is not a mesh file: header not found", ""}));

namespace
{
/// An install root whose content list names files of the model folder, one material and one script; the pet's mesh
/// has been deleted.
class CMissingStartContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The [General] group lists model without a trailing slash and material with one, so both
        // spellings must map to the same Content/ prefix.
        root_.Write("Binaries/resources.cfg", "# locations\n[General]\nFileSystem=../Content/model\n"
                                              "FileSystem=../Content/material/\n");
        root_.Write("Content/filelist.xml", "<?xml version=\"1.0\" encoding=\"iso8859\" ?>\n<FileList hashCode=\"X\">\n"
                                            "<File filename=\"luascripts/a.lua\" hashCode=\"1\" />\n"
                                            "<File filename=\"material/dog.material\" hashCode=\"2\" />\n"
                                            "<File filename=\"model/ball.mesh\" hashCode=\"4\" />\n"
                                            "<File filename=\"model/dog_hsq.mesh\" hashCode=\"5\" />\n"
                                            "<File filename=\"../outside.mesh\" hashCode=\"6\" />\n"
                                            "</FileList>\n");
    }

    // Each call builds a new checker, so the check made after the list is deleted sees the install
    // as it now is.
    CMissingStartContent Check() const { return CMissingStartContent({root_.Path()}); }

    hltest::TempFolder root_;
};
} // namespace

// The box names the file as the user finds it in the install, when the list knows it under a resource folder.
TEST_F(CMissingStartContentTest, NamesTheResourcesFileInTheInstall)
{
    EXPECT_EQ(Check().FileOf("dog_hsq.mesh"), "Content/model/dog_hsq.mesh");
    EXPECT_EQ(Check().FileOf("dog.material"), "Content/material/dog.material");
    // luascripts is in the list but is not a resources.cfg folder, so the bare name comes back.
    EXPECT_EQ(Check().FileOf("a.lua"), "a.lua") << "not a resource folder";
    // This entry points above Content, so it is not mapped into the install either.
    EXPECT_EQ(Check().FileOf("outside.mesh"), "outside.mesh");
    EXPECT_EQ(Check().FileOf("unknown.mesh"), "unknown.mesh");
    std::remove((root_ / "Content/filelist.xml").c_str());
    EXPECT_EQ(Check().FileOf("dog_hsq.mesh"), "dog_hsq.mesh") << "without a list";
}

TEST(CMissingStartContentTextTest, TheBoxNamesTheFileAndWhatToDo)
{
    const std::string text = CMissingStartContent::MissingText("Content/model/dog_hsq.mesh");
    EXPECT_NE(text.find("Content/model/dog_hsq.mesh"), std::string::npos);
    EXPECT_NE(text.find("检查网络连接"), std::string::npos);
    EXPECT_EQ(text.find("以更新内容"), std::string::npos) << "no advice that cannot help";
}
