// The page's files arrive behind its first frame: until one has, the game's checks at start
// read its head, and nothing else of it can be read.
#include "platform/web/arriving_files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/assets.h"
#include "platform/web/page_files.h"
#include "tests/memory_files.h"

namespace rf::platform {
namespace {

TEST(ArrivingFiles, AHeadAnswersOnlyAShortReadUntilTheFileArrives) {
    const std::string whole(200, 'w');
    const std::string head(ArrivingFiles::kHeadBytes, 'h');
    struct Case {
        const char* what;
        bool arrived;
        bool has_head;
        std::size_t limit;
        bool found;
        std::string read;
    };
    const Case cases[] = {
        {"arrived, whole", true, true, FileSource::kWhole, true, whole},
        {"arrived, its first bytes are the file's", true, true, 24, true, whole.substr(0, 24)},
        {"to come, a check at start", false, true, 24, true, head.substr(0, 24)},
        {"to come, the head's whole length", false, true, ArrivingFiles::kHeadBytes, true, head},
        {"to come, more than a head", false, true, ArrivingFiles::kHeadBytes + 1, false, ""},
        {"to come, whole", false, true, FileSource::kWhole, false, ""},
        {"neither", false, false, 12, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::MemoryFiles files, heads;
        if (c.arrived) files.files["bg/a.png"] = whole;
        if (c.has_head) heads.files["bg/a.png"] = head;
        ArrivingFiles arriving(files, heads);
        std::string out = "stale";
        EXPECT_EQ(arriving.read("bg/a.png", out, c.limit), c.found);
        EXPECT_EQ(out, c.read);
        EXPECT_EQ(arriving.where("bg/a.png"), "mem:bg/a.png");
    }
}

// A sound still to come loads at start from its head, as the page stacks its sources: the
// Ogg in place of the WAV, then the head of the Ogg.
TEST(ArrivingFiles, AClipStillToComeLoadsFromItsHead) {
    test::MemoryFiles files, heads;
    heads.files["sound/a.ogg"] = std::string("OggS\0\x02", 6) + std::string(58, '\0');
    ArrivingFiles arriving(files, heads);
    PageFiles page(arriving);
    FileResources resources(page);
    EXPECT_GE(resources.load_clip("sound/a"), 0) << resources.last_error();
    std::string out;
    EXPECT_FALSE(page.read("sound/a.wav", out)) << "nothing whole before it arrives";
    EXPECT_EQ(resources.load_clip("sound/b"), -1);
    EXPECT_NE(resources.last_error().find("sound/b.wav"), std::string::npos)
        << resources.last_error();
}

}  // namespace
}  // namespace rf::platform
