#include "app/record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/runner/paths.h"
#include "game/core/world.h"

namespace rf::app {

// Closes a file that finish never reached, with no end line and no report.
ScriptRecorder::~ScriptRecorder() {
    if (file_ != nullptr) std::fclose(file_);
}

bool ScriptRecorder::open(const std::string& file, std::string& error) {
    name_ = file;
    target_ = file;
    partial_.clear();
    struct stat st {};
    int fd = -1;
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A device or a pipe (/dev/stdout, `>(...)`) is written straight: there is nothing to
        // rename onto it.
        fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } else {
        // A file is written beside itself under another name and takes its own name only once
        // it is whole: a run cut short or a full disk never leaves a recording that looks
        // complete. A link is followed to the file it names.
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
        if (!ec && !real.empty()) target_ = real.string();
        for (int n = 0; n < 100 && fd < 0; ++n) {
            partial_ = target_ + ".partial-" + std::to_string(::getpid()) +
                       (n > 0 ? "-" + std::to_string(n) : "");
            fd = ::open(partial_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) break;
        }
    }
    if (fd >= 0) file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        error = "cannot write the recording '" + file + "': " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        if (!partial_.empty()) ::unlink(partial_.c_str());
        partial_.clear();
        return false;
    }
    return true;
}

void ScriptRecorder::write(const std::string& line) {
    if (file_ == nullptr || failed_) return;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) fail();
}

void ScriptRecorder::fail() {
    if (!failed_) why_ = std::strerror(errno);
    failed_ = true;
}

void ScriptRecorder::start(std::uint64_t seed, bool ads_on, platform::KeyValueStore& store) {
    line_ = "# rushfield " RUSHFIELD_VERSION " recording: rushfield --script FILE replays it\n";
    line_ += "0 seed " + std::to_string(seed) + "\n";
    line_ += ads_on ? "0 ads on\n" : "0 ads off\n";
    for (const platform::KeyValueStore::Entry& e : store.entries()) {
        line_ += "0 store ";
        write_json_text(line_, e.key);
        line_ += ' ';
        if (e.is_int)
            line_ += std::to_string(e.int_value);
        else
            write_json_text(line_, e.string_value);
        line_ += '\n';
    }
    write(line_);
    if (file_ != nullptr && !failed_ && std::fflush(file_) != 0) fail();
}

void ScriptRecorder::step_starting(const Main& m, const platform::Input& input) {
    if (!switches_written_) {
        switches_written_ = true;
        const std::string first = std::to_string(static_cast<long>(m.fps) + 1);
        line_.clear();
        if (m.mute_sound == "on") line_ += first + " set mute_sound \"on\"\n";
        if (m.mute_music == "on") line_ += first + " set mute_music \"on\"\n";
        if (!line_.empty()) write(line_);
    }
    down_ = m.mouse_down == "on";
    up_ = m.mouse_up == "on";
    hold_ = m.mouse_hold == "on";
    x_ = m.mouse_x;
    y_ = m.mouse_y;
    back_ = input.back_key_down();
}

void ScriptRecorder::write_pointer(const char* verb, long step) {
    line_ += std::to_string(step);
    line_ += ' ';
    line_ += verb;
    line_ += ' ';
    write_json_number(line_, x_);
    line_ += ' ';
    write_json_number(line_, y_);
    line_ += '\n';
    at_x_ = x_;
    at_y_ = y_;
}

void ScriptRecorder::step_ran(const Main& m) {
    const long step = static_cast<long>(m.fps);
    line_.clear();
    for (AdEvent e : ads_) {
        line_ += std::to_string(step);
        line_ += e == AdEvent::Ready ? " ad ready\n" : e == AdEvent::Expire ? " ad expire\n"
                                                                            : " ad reward\n";
    }
    ads_.clear();
    if (back_) line_ += std::to_string(step) + " back\n";
    // The runner's verbs, one frame each: down holds the button, up and tap release it, hold
    // only holds it. A release and a new press before one step are an up (or a tap) and then
    // a down or a hold, in the order that leaves the button as the step saw it.
    if (down_ && up_) {
        write_pointer("tap", step);
        if (hold_) write_pointer("down", step);
    } else if (down_) {
        write_pointer("down", step);
    } else if (up_) {
        write_pointer("up", step);
        if (hold_) write_pointer("hold", step);
    } else if (hold_) {
        write_pointer("hold", step);
    } else if (x_ != at_x_ || y_ != at_y_) {
        write_pointer("move", step);
    }
    if (line_.empty()) return;
    write(line_);
    last_written_ = step;
    // Flushed with every step that had input, so that a crash keeps the steps up to it.
    if (file_ != nullptr && !failed_ && std::fflush(file_) != 0) fail();
}

bool ScriptRecorder::finish(long last_step, std::string& error) {
    if (file_ == nullptr) return true;
    if (last_step > last_written_) {
        // The pointer stays where it is: a line that changes nothing, at the last step.
        line_ = "# the run ended after this step\n";
        line_ += std::to_string(last_step) + " move ";
        write_json_number(line_, at_x_);
        line_ += ' ';
        write_json_number(line_, at_y_);
        line_ += '\n';
        write(line_);
    }
    // Every byte on the disk before the file takes its name.
    if (!failed_ && std::fflush(file_) != 0) fail();
    if (!failed_ && !partial_.empty() && ::fsync(::fileno(file_)) != 0) fail();
    if (std::fclose(file_) != 0 && !failed_) fail();
    file_ = nullptr;
    if (!failed_ && !partial_.empty() && ::rename(partial_.c_str(), target_.c_str()) != 0) fail();
    if (!partial_.empty() && failed_) ::unlink(partial_.c_str());
    partial_.clear();
    if (!failed_) return true;
    error = "cannot write the recording '" + name_ + "': " + why_;
    return false;
}

void ScriptRecorder::finish(long last_step) {
    std::string error;
    if (!finish(last_step, error)) std::fprintf(stderr, "rushfield: %s\n", error.c_str());
}

// The caller's handlers are moved into the wrappers, which hold the recorder by reference: it must
// be alive whenever the inner network delivers. An event is noted before it is handed on, even if
// its handler is empty.
void RecordingAds::configure(const std::string& app_id, const std::vector<std::string>& zone_ids,
                             platform::AdHandlers handlers) {
    platform::AdHandlers h;
    ScriptRecorder& r = recorder_;
    auto ready = std::move(handlers.ready);
    auto expiring = std::move(handlers.expiring);
    auto reward = std::move(handlers.reward);
    h.ready = [&r, ready](platform::AdRef ad) {
        r.ad_event(ScriptRecorder::AdEvent::Ready);
        if (ready) ready(ad);
    };
    h.expiring = [&r, expiring](platform::AdRef ad) {
        r.ad_event(ScriptRecorder::AdEvent::Expire);
        if (expiring) expiring(ad);
    };
    h.reward = [&r, reward](const std::string& zone, bool success, const std::string& name,
                            int amount) {
        r.ad_event(ScriptRecorder::AdEvent::Reward);
        if (reward) reward(zone, success, name, amount);
    };
    inner_.configure(app_id, zone_ids, std::move(h));
}

}  // namespace rf::app
