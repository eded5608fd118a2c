// Reading EPD files line by line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "testsuite/epd_runner.h"

namespace {

// Opens the content as an EPD file and reads as many lines as it counts.
std::vector<std::string> linesOf(const std::string& content, bool& opened) {
    EngineDirectory dir;
    dir.writeFile("suite.epd", content);
    opened = OpenEpdFile((dir.path() / "suite.epd").c_str());
    std::vector<std::string> lines;
    // The count is copied before the first read and exactly that many lines are read, so a count
    // that disagrees with the reader shows up as extra or lacking entries.
    for (std::uint32_t i = 0, count = epdLineCount; i < count; ++i) lines.push_back(ReadEpdLine());
    CloseEpdFile();
    // Closing must also clear the count.
    EXPECT_EQ(epdLineCount, 0u);
    return lines;
}

TEST(EpdFile, LinesAreCountedAndReadAlike) {
    const std::string piece(EpdLineLength, 'x');
    // 100000 characters without a line end: 392 full pieces and 40 characters.
    std::vector<std::string> veryLong(392, std::string(EpdLineLength, 'q'));
    // 392 * 255 + 40 = 100000, so this expectation holds for an EpdLineLength of 255.
    veryLong.push_back(std::string(40, 'q'));
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> lines;
    };
    // A piece holds at most EpdLineLength characters. If the line ends exactly there, its line end
    // is taken with the piece and no empty line follows; two characters more give a further piece,
    // which counts as a line of its own.
    const Case cases[] = {
        {"final line end", "a\nb\n", {"a", "b"}},
        {"no final line end", "a\nb", {"a", "b"}},
        {"empty lines count", "a\n\n\nb\n", {"a", "", "", "b"}},
        {"Windows line ends", "a\r\nb\r\n", {"a", "b"}},
        {"a lone carriage return stays", "a\rb\n", {"a\rb"}},
        {"a full piece keeps its line end", piece + "\n" + "b\n", {piece, "b"}},
        {"a longer line comes in pieces", piece + piece + "yz\nb\n", {piece, piece, "yz", "b"}},
        {"a very long line", std::string(100000, 'q'), veryLong},
    };
    for (const Case& c : cases) {
        bool opened = false;
        const std::vector<std::string> lines = linesOf(c.content, opened);
        EXPECT_TRUE(opened) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST(EpdFile, AMissingOrEmptyFileDoesNotOpenAndIsNotCreated) {
    EngineDirectory dir;
    const std::filesystem::path missing = dir.path() / "missing.epd";
    EXPECT_FALSE(OpenEpdFile(missing.c_str()));
    EXPECT_FALSE(std::filesystem::exists(missing));
    dir.writeFile("empty.epd", "");
    EXPECT_FALSE(OpenEpdFile((dir.path() / "empty.epd").c_str()));
    // Neither open succeeded, so this close runs with no file open.
    CloseEpdFile();
}

}  // namespace
