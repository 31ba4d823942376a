// Where the desktop keeps progress (and window.txt beside it) without --store: the user's data
// folder, or, when there is none, the current folder, said out loud, never silently.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/desktop/realtime.h"
#include "app/desktop/window_settings.h"
#include "tests/file_bytes.h"

namespace rf::app {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable (or unsets it) for the life of the object.
class EnvSetting {
public:
    EnvSetting(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvSetting() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StorePlace, WithoutAUserDataFolderTheCurrentFolderIsUsedAndSaid) {
    const fs::path dir = fs::temp_directory_path() / ("rf_store_place_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    test::write_all(dir / "a file", "not a folder");
    const fs::path here = fs::current_path();
    struct Case {
        const char* name;
        std::optional<std::string> home;
        bool usual;  // the user's data folder is there
    };
    const Case cases[] = {
        {"HOME unset", std::nullopt, false},
        {"HOME a file", (dir / "a file").string(), false},
        {"HOME a folder", (dir / "home").string(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvSetting xdg("XDG_DATA_HOME", std::nullopt);
        EnvSetting home("HOME", c.home);
        const StorePlace place = store_place(Options{});
        if (c.usual) {
            EXPECT_EQ(place.file, (dir / "home/.local/share/rushfield/rushfield/progress.db").string());
            EXPECT_EQ(place.note, "");
            continue;
        }
        EXPECT_EQ(place.file, (here / "progress.db").string());
        EXPECT_EQ(place.note.rfind("no user data folder (", 0), 0u) << place.note;
        EXPECT_NE(place.note.find("): progress and window settings are kept in '" + here.string() + "'"),
                  std::string::npos)
            << place.note;
        EXPECT_EQ(window_settings_file(place.file), (here / "window.txt").string());
    }
    Options given;
    given.store = "elsewhere/p.db";
    EXPECT_EQ(store_place(given).file, "elsewhere/p.db");
    EXPECT_EQ(store_place(given).note, "");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace rf::app
