#include "client/CMissingStartContent.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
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
/// An install root whose content list names three files of the model folder, one material and one script; the
/// pet's mesh and shadow have been deleted.
class CMissingStartContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_.Write("Binaries/resources.cfg", "# locations\n[General]\nFileSystem=../Content/model\n"
                                              "FileSystem=../Content/material/\n");
        root_.Write("Content/filelist.xml", "<?xml version=\"1.0\" encoding=\"iso8859\" ?>\n<FileList hashCode=\"X\">\n"
                                            "<File filename=\"luascripts/a.lua\" hashCode=\"1\" />\n"
                                            "<File filename=\"material/dog.material\" hashCode=\"2\" />\n"
                                            "<File filename=\"model/Shadow.mesh\" hashCode=\"3\" />\n"
                                            "<File filename=\"model/ball.mesh\" hashCode=\"4\" />\n"
                                            "<File filename=\"model/dog_hsq.mesh\" hashCode=\"5\" />\n"
                                            "<File filename=\"../outside.mesh\" hashCode=\"6\" />\n"
                                            "</FileList>\n");
        root_.Write("Content/model/ball.mesh", "ball");
        root_.Write("Content/material/dog.material", "material dog {}");
    }

    CMissingStartContent Check(std::function<void(const std::string&, const std::vector<std::string>&)> run)
    {
        CMissingStartContent::Setup setup;
        setup.installRoot = root_.Path();
        setup.runPatchwarden = std::move(run);
        return CMissingStartContent(setup);
    }

    hltest::TempFolder root_;
    std::vector<std::vector<std::string>> runs_;
};
} // namespace

// The file the start failed on comes first, with the rest of its folder that the list names and the disk lacks;
// files of other folders, and names the list does not give, are not asked for.
TEST_F(CMissingStartContentTest, AsksForTheMissingFileAndItsFolder)
{
    const CMissingStartContent check = Check(nullptr);
    EXPECT_EQ(check.NamesToAsk("dog_hsq.mesh"), (std::vector<std::string>{"model/dog_hsq.mesh", "model/Shadow.mesh"}));
    EXPECT_TRUE(check.NamesToAsk("ball.mesh").empty()) << "it is there";
    EXPECT_TRUE(check.NamesToAsk("a.lua").empty()) << "not a resource folder";
    EXPECT_TRUE(check.NamesToAsk("outside.mesh").empty());
    EXPECT_TRUE(check.NamesToAsk("unknown.mesh").empty()) << "not in the list";
    EXPECT_EQ(check.FileOf("dog_hsq.mesh"), "Content/model/dog_hsq.mesh");
    EXPECT_EQ(check.FileOf("unknown.mesh"), "unknown.mesh");
}

TEST_F(CMissingStartContentTest, WithoutAListNothingIsAskedFor)
{
    std::remove((root_ / "Content/filelist.xml").c_str());
    EXPECT_TRUE(Check(nullptr).NamesToAsk("dog_hsq.mesh").empty());
}

// The download is Patchwarden's "-d" run in the install root; the start goes on only when the file arrived.
TEST_F(CMissingStartContentTest, FetchesThroughPatchwardensDownload)
{
    for (const bool arrives : {false, true})
    {
        std::vector<std::string> args;
        std::string ranIn;
        CMissingStartContent check = Check(
            [&](const std::string& root, const std::vector<std::string>& given)
            {
                ranIn = root;
                args = given;
                if (arrives)
                    root_.Write("Content/model/dog_hsq.mesh", "mesh");
            });
        EXPECT_EQ(check.Fetch("dog_hsq.mesh", check.NamesToAsk("dog_hsq.mesh")), arrives);
        EXPECT_EQ(ranIn, root_.Path());
        EXPECT_EQ(args, (std::vector<std::string>{"-d", "model/dog_hsq.mesh", "model/Shadow.mesh"}));
    }
}

TEST(CMissingStartContentTextTest, TheBoxNamesTheFileAndWhatToDo)
{
    const std::string text = CMissingStartContent::MissingText("Content/model/dog_hsq.mesh");
    EXPECT_NE(text.find("Content/model/dog_hsq.mesh"), std::string::npos);
    EXPECT_NE(text.find("检查网络连接"), std::string::npos);
    EXPECT_EQ(text.find("以更新内容"), std::string::npos) << "no advice that cannot help";
}
