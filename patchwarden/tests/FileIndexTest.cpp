/*
 * Tests the file index: building it by walking a folder, with exclusions, a fixed order, an
 * overall digest taken over the per-file digests and optional packing; saving and loading it as
 * XML; and the set operations that pick the files to fetch and the entries to keep. Each failed
 * load of a foreign, broken, cut or deeply nested document must leave the index as it was.
 * Publishing must not follow symbolic links that lead out of the folder or back into it.
 */
#include "patchwarden/FileIndex.h"

#include "testsupport/TempFolder.h"

#include "platform/MD5.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
// Upper-case hex digests, as the index stores them: of no bytes, and of the "abc" each test file
// holds.
const char kEmptyMd5[] = "D41D8CD98F00B204E9800998ECF8427E";
const char kAbcMd5[] = "900150983CD24FB0D6963F7D28E17F72";
} // namespace

TEST(FileIndexTest, EmptyFolderHasTheDigestOfNothing)
{
    hltest::TempFolder dir;
    hl::FileIndex index;
    std::ostringstream log;
    index.BuildFileIndex(dir.Path(), hl::FileIndex::IndexOnly, log);
    EXPECT_TRUE(index.files.empty());
    EXPECT_EQ(index.hashCode, kEmptyMd5);
}

TEST(FileIndexTest, ListsFilesSortedThenSubfoldersAndLeavesOutExclusions)
{
    hltest::TempFolder dir;
    // The names differ only in case to test the sort, and .svn and old appear at the top and
    // deeper down, so exclusion applies by name at every level, keep/old included.
    for (const char* name : {"b.txt", "A.txt", "a.txt", "filelist.xml", "sub/filelist.xml", "sub/z/deep.lua",
                             "sub/.svn/entries", ".svn/x", "old", "keep/old/file", "sub/c.txt"})
        dir.Write(name, "abc");
    hl::FileIndex index;
    index.exclusions = {".svn", "old"};
    std::ostringstream log;
    index.BuildFileIndex(dir.Path(), hl::FileIndex::IndexOnly, log);
    // Files in a folder come in byte order, A before a before b, and before the files of its
    // subfolders.
    EXPECT_EQ(index.ListFiles(dir.Path(), ".", true),
              (std::vector<std::string>{"A.txt", "a.txt", "b.txt", "filelist.xml", "sub/c.txt", "sub/filelist.xml",
                                        "sub/z/deep.lua"}));
    // The top list is no content file; one in a subfolder is.
    EXPECT_EQ(index.files.count("filelist.xml"), 0u);
    EXPECT_EQ(index.files.at("sub/filelist.xml"), kAbcMd5);
    // Six entries: the seven listed files less the top filelist.xml.
    EXPECT_EQ(index.files.size(), 6u);
    hl::MD5 overall;
    // The overall digest is an MD5 fed each file's digest text in turn, here the same text six
    // times, then upper-cased.
    for (int i = 0; i < 6; ++i)
        overall.update(kAbcMd5);
    std::string expected = overall.hex_digest();
    for (char& c : expected)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(index.hashCode, expected);
}

TEST(FileIndexTest, SavesAndLoadsTheListFormat)
{
    hltest::TempFolder dir;
    hl::FileIndex index;
    index.files = {{"luascripts/DogEvents.lua", kAbcMd5}, {"声音/叫.wav", kEmptyMd5}};
    index.hashCode = index.OverallDigest();
    ASSERT_TRUE(index.SaveFileIndex(dir / "filelist.xml"));
    const std::string text = dir.Read("filelist.xml");
    // The saved text has this exact declaration, and each entry is a self-closed File element with
    // filename and hashCode attributes.
    EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"iso8859\" ?>"), std::string::npos);
    EXPECT_NE(text.find("<File filename=\"luascripts/DogEvents.lua\" hashCode=\"" + std::string(kAbcMd5) + "\" />"),
              std::string::npos);

    hl::FileIndex loaded;
    ASSERT_TRUE(loaded.LoadFileIndex(dir / "filelist.xml"));
    EXPECT_EQ(loaded.files, index.files);
    EXPECT_EQ(loaded.hashCode, index.hashCode);

    // A full disk: a list this small waits in the write buffer, so only its flush can fail.
    EXPECT_FALSE(index.SaveFileIndex("/dev/full"));
}

TEST(FileIndexTest, LoadAcceptsAnyChildNameAndRefusesForeignOrBrokenDocuments)
{
    hltest::TempFolder dir;
    dir.Write("other.xml", "<?xml version=\"1.0\" ?><filelist hashCode=\"H\"><Entry filename=\"a\" hashCode=\"1\"/>"
                           "<Entry filename=\"a\" hashCode=\"2\"/><X filename=\"b\"/></filelist>");
    hl::FileIndex index;
    ASSERT_TRUE(index.LoadFileIndex(dir / "other.xml"));
    // Child element names are ignored, a repeated filename keeps the last digest, and an element
    // with no hashCode lists its file with an empty digest.
    EXPECT_EQ(index.files, (std::map<std::string, std::string>{{"a", "2"}, {"b", ""}}));

    dir.Write("foreign.xml", "<?xml version=\"1.0\" ?><Index><File filename=\"a\" hashCode=\"1\"/></Index>");
    dir.Write("broken.xml", "<FileList><File filename=");
    // A foreign root element, an unfinished document and an absent file all fail, and each failure
    // keeps the two entries loaded above.
    for (const char* name : {"foreign.xml", "broken.xml", "absent.xml"})
    {
        EXPECT_FALSE(index.LoadFileIndex(dir / name)) << name;
        EXPECT_EQ(index.files.size(), 2u) << "unchanged after " << name;
    }
}

TEST(FileIndexTest, LoadReadsCrLfListsAndRefusesOneCutInsideACharacter)
{
    hltest::TempFolder dir;
    dir.Write("crlf.xml", "<FileList hashCode=\"H\">\r\n<File filename=\"a\" hashCode=\"1\"/>\r\n</FileList>\r\n");
    hl::FileIndex index;
    ASSERT_TRUE(index.LoadFileIndex(dir / "crlf.xml"));
    EXPECT_EQ(index.files, (std::map<std::string, std::string>{{"a", "1"}}));
    // The text ends with the first byte of a four-byte character inside an attribute value.
    for (const char* cut : {"<FileList><File filename=\"e\xF0", "<FileList><File filename=\"&\xF0", "<FileList>\xF0",
                            "<FileList><File filename=\"e\xDD"})
    {
        // Each text stops partway through a character in a different place: in a value, after an
        // ampersand, in content, or after a two-byte lead. Each is refused, and the one entry from
        // the CRLF list stays.
        dir.Write("cut.xml", cut);
        EXPECT_FALSE(index.LoadFileIndex(dir / "cut.xml")) << cut;
        EXPECT_EQ(index.files.size(), 1u);
    }
}

TEST(FileIndexTest, DiffTakesOnlyFilesPresentOnBothSidesWithAnotherDigest)
{
    hl::FileIndex local;
    hl::FileIndex server;
    local.files = {{"same", "1"}, {"changed", "1"}, {"onlyLocal", "1"}, {"Case", "1"}};
    server.files = {{"same", "1"}, {"changed", "2"}, {"onlyServer", "1"}, {"case", "2"}};
    // Only changed is returned: a name on one side alone is skipped, and Case against case shows
    // that names compare with case.
    EXPECT_EQ(hl::FileIndex::DiffFileIndex(local, server), (std::vector<std::string>{"changed"}));
}

// A file the install's list names and its disk lacks is fetched like a changed one when the server lists it; a file
// only on the server still is not. The list an update leaves names the server's files the install holds.
TEST(FileIndexTest, LostFilesAreFetchedAndTheLeftListNamesWhatTheInstallHolds)
{
    hltest::TempFolder dir;
    dir.Write("material/kept.png", "x");
    hl::FileIndex install;
    install.files = {{"material/kept.png", "1"},
                     {"material/lost.png", "1"},
                     {"model/gone.mesh", "1"},
                     {"../outside.mesh", "1"},
                     {"material", "1"}};
    // The result comes in name order because files is a sorted std::map.
    const std::vector<std::string> lacking = install.LackingUnder(dir.Path());
    EXPECT_EQ(lacking, (std::vector<std::string>{"material/lost.png", "model/gone.mesh"}))
        << "a folder in a file's place is not lost, and a name leaving the folder is none of its files";

    hl::FileIndex local;
    local.files = {{"material/kept.png", "1"}, {"changed", "1"}};
    hl::FileIndex server;
    server.files = {{"changed", "2"}, {"material/kept.png", "1"}, {"material/lost.png", "2"}, {"onlyServer", "1"}};
    // The changed names plus the lacking names the server lists; onlyServer, which the install
    // never had, stays out.
    EXPECT_EQ(hl::FileIndex::ToFetch(local, server, lacking),
              (std::vector<std::string>{"changed", "material/lost.png"}));

    local.files["material/lost.png"] = "2"; // fetched
    // Keeps the server's entry for each name the local list also has, so changed carries 2, and
    // the overall digest is taken again over these entries.
    const hl::FileIndex held = hl::FileIndex::HeldPart(local, server);
    EXPECT_EQ(held.files, (std::map<std::string, std::string>{
                              {"changed", "2"}, {"material/kept.png", "1"}, {"material/lost.png", "2"}}));
    EXPECT_EQ(held.hashCode, held.OverallDigest());
    EXPECT_EQ(held.hashCode.size(), 32u);
}

TEST(FileIndexTest, PackModeDigestsPlainFilesAndPacksAllButTheServerFiles)
{
    hltest::TempFolder dir;
    dir.Write("a.txt", "abc");
    dir.Write("UpdateServer.txt", "line");
    dir.Write("old.kz", "abc");
    hl::FileIndex index;
    std::ostringstream log;
    // IndexAndPack writes a copy with .kz appended beside each file, even beside one already
    // ending in .kz, but none for UpdateServer.txt.
    index.BuildFileIndex(dir.Path(), hl::FileIndex::IndexAndPack, log);
    EXPECT_TRUE(dir.Exists("a.txt.kz"));
    EXPECT_TRUE(dir.Exists("old.kz.kz"));
    EXPECT_FALSE(dir.Exists("UpdateServer.txt.kz"));
    // Only the three files present before the build are listed.
    EXPECT_EQ(index.files.size(), 3u); // the new packed files are not listed
    EXPECT_EQ(index.files.at("a.txt"), kAbcMd5);
}

TEST(FileIndexTest, RefusesListsNestedTooDeepBeforeParsing)
{
    hltest::TempFolder dir;
    std::string deep = "<?xml version=\"1.0\"?><FileList>";
    // Sixty thousand unclosed elements, each with a quoted "/>" that must not count as a
    // self-close.
    for (int i = 0; i < 60000; ++i)
        deep += "<a x=\"/>\">";
    dir.Write("deep.xml", deep);
    hl::FileIndex index;
    index.files["kept"] = kAbcMd5;
    EXPECT_FALSE(index.LoadFileIndex(dir / "deep.xml"));
    EXPECT_EQ(index.files.size(), 1u) << "a refused list changes nothing";

    // Comments, self-closed elements and quoted ">" open no level.
    EXPECT_TRUE(hl::FileIndex::NestingWithin(
        "<!-- <a><a><a> --><L><![CDATA[<b><b><b>]]><F n=\"<x>\"/><F/><?pi <c><c> ?></L>", 2));
    // Three real open levels go past a limit of 2; the text before has only L open.
    EXPECT_FALSE(hl::FileIndex::NestingWithin("<L><F><G></G></F></L>", 2));
}

TEST(FileIndexTest, PublishingFollowsNoLinkOutOfTheFolderNorIntoALoop)
{
    hltest::TempFolder outside;
    outside.Write("secret.txt", "secret");
    hltest::TempFolder dir;
    dir.Write("a.txt", "abc");
    dir.Write("sub/b.txt", "abc");
    // Links: a folder and a file leading outside, a folder looping back to the root, and a file
    // pointing inside.
    std::filesystem::create_directory_symlink(outside.Path(), dir / "out");
    std::filesystem::create_symlink(outside / "secret.txt", dir / "secret.txt");
    std::filesystem::create_directory_symlink(dir.Path(), dir / "sub/loop");
    std::filesystem::create_symlink(dir / "a.txt", dir / "alias.txt");

    hl::FileIndex index;
    std::ostringstream log;
    index.BuildFileIndex(dir.Path(), hl::FileIndex::IndexAndPack, log);
    std::vector<std::string> names;
    for (const auto& entry : index.files)
        names.push_back(entry.first);
    // The inside link alias.txt is listed with the real files; the outside links and the loop are
    // not.
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "alias.txt", "sub/b.txt"}));
    EXPECT_FALSE(outside.Exists("secret.txt.kz"));
    EXPECT_FALSE(dir.Exists("secret.txt.kz"));
}
