// The page's preloaded files: each sound ships as Ogg Vorbis in place of its WAV, and the
// game asks for the WAV. What is read, and what a message names, must be the file that is
// really there.
#include "platform/web/page_files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/assets.h"
#include "tests/memory_files.h"

namespace rf::platform {
namespace {

const std::string kOgg = std::string("OggS\0\x02", 6) + "then the rest of the stream";
const std::string kWav = std::string("RIFF\0\0\0\0WAVEfmt ", 16);

TEST(PageFiles, AWavPathReadsTheOggBesideItAndNamesIt) {
    struct Case {
        const char* what;
        const char* ogg;  // null: no such file
        const char* wav;
        bool found;
        std::string read;
        std::string where;
    };
    const Case cases[] = {
        {"both there: the Ogg", "ogg bytes", "wav bytes", true, "ogg bytes", "mem:sound/a.ogg"},
        {"only the Ogg", "ogg bytes", nullptr, true, "ogg bytes", "mem:sound/a.ogg"},
        {"only the WAV", nullptr, "wav bytes", true, "wav bytes", "mem:sound/a.wav"},
        {"neither: the WAV is what is missing", nullptr, nullptr, false, "", "mem:sound/a.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::MemoryFiles mem;
        if (c.ogg != nullptr) mem.files["sound/a.ogg"] = c.ogg;
        if (c.wav != nullptr) mem.files["sound/a.wav"] = c.wav;
        PageFiles files(mem);
        std::string out = "stale";
        EXPECT_EQ(files.read("sound/a.wav", out), c.found);
        if (c.found) {
            EXPECT_EQ(out, c.read);
        }
        EXPECT_EQ(files.where("sound/a.wav"), c.where);
    }
}

TEST(PageFiles, OtherPathsAndLimitsPassThrough) {
    test::MemoryFiles mem;
    mem.files["player/unit.sheet"] = "rushfield-sheet 1\n";
    mem.files["player/unit.ogg"] = "not this one";
    mem.files["sound/b.ogg"] = kOgg;
    PageFiles files(mem);
    std::string out;
    EXPECT_TRUE(files.read("player/unit.sheet", out));
    EXPECT_EQ(out, "rushfield-sheet 1\n");
    EXPECT_EQ(files.where("player/unit.sheet"), "mem:player/unit.sheet");
    // ".wav" alone is no clip's name.
    EXPECT_FALSE(files.read(".wav", out));
    // A head read of a clip reads the head of the Ogg.
    EXPECT_TRUE(files.read("sound/b.wav", out, 4));
    EXPECT_EQ(out, "OggS");
    // Once the Ogg is gone, the WAV path names the WAV again.
    mem.files.erase("sound/b.ogg");
    mem.files["sound/b.wav"] = kWav;
    EXPECT_TRUE(files.read("sound/b.wav", out));
    EXPECT_EQ(out, kWav);
    EXPECT_EQ(files.where("sound/b.wav"), "mem:sound/b.wav");
}

// The resources take an Ogg Vorbis clip where a WAV is asked for, and name the Ogg when it is
// damaged.
TEST(PageFiles, ClipsLoadFromTheirOggAndABadOneIsNamed) {
    test::MemoryFiles mem;
    mem.files["sound/bg1.ogg"] = kOgg;
    mem.files["sound/hit.wav"] = kWav;
    mem.files["sound/bad.ogg"] = "RIFF but not a WAV and no Ogg";
    PageFiles files(mem);
    FileResources res(files);
    EXPECT_EQ(res.load_clip("sound/bg1"), 0) << res.last_error();
    EXPECT_EQ(res.load_clip("sound/hit"), 1) << res.last_error();
    EXPECT_EQ(res.clip_path(0), "sound/bg1");
    EXPECT_EQ(res.load_clip("sound/bad"), -1);
    EXPECT_EQ(res.last_error(), "cannot load 'mem:sound/bad.ogg': not an Ogg Vorbis file");
    EXPECT_EQ(res.load_clip("sound/none"), -1);
    EXPECT_EQ(res.last_error(), "cannot load 'mem:sound/none.wav': missing or unreadable");
    ASSERT_EQ(res.clips().size(), 2u);
    // The clip's file is read again whole when the audio decodes it: the Ogg's bytes.
    std::string whole;
    EXPECT_TRUE(res.files().read(res.clips()[0], whole));
    EXPECT_EQ(whole, kOgg);
}

}  // namespace
}  // namespace rf::platform
