// Kill trials: the game plays headless with the bot on a progress store on disk and tells every
// save on a pipe (--save-log); at a random moment it is killed with SIGKILL. Then the store is
// opened again and held against what the game told: every save acknowledged before the kill
// must be there (or a later save of the same key that was under way), nothing it did not save
// may have changed, and the store must open as it is, never moved aside as damaged. The store
// carries over from trial to trial, with a fresh one now and then so that kills also land in a
// first start.
//
//   rf_kill_trials [--trials N] [--seed S] [--dir DIR] [--game PATH] [--fresh-every N]
//                  [--wait-seconds N]
//   rf_kill_trials --check-log LOG --store FILE
//
// Prints one line per failed trial and a summary; exits 1 if any trial lost a save, found the
// store unusable, or waited --wait-seconds (default 20) for saves that never came (which ends
// the run at once).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/store/sqlite_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Value {
    bool is_int = true;
    std::int32_t i = 0;
    std::string s;
    bool operator==(const Value& o) const { return is_int == o.is_int && (is_int ? i == o.i : s == o.s); }
    bool operator<(const Value& o) const {
        if (is_int != o.is_int) return is_int < o.is_int;
        return is_int ? i < o.i : s < o.s;
    }
    std::string text() const { return is_int ? std::to_string(i) : "\"" + s + "\""; }
};

struct Try {
    long number = 0;
    std::string key;
    Value value;
};

struct Told {
    std::vector<Try> tries;
    std::set<long> saved;
    std::string partial;  // a line not yet ended
};

std::string unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i)
        if (i == line.size() || line[i] == '\t') {
            out.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// Takes in what the game wrote; false on a line it cannot have written.
bool take(Told& t, const char* data, std::size_t n, std::string& why) {
    t.partial.append(data, n);
    std::size_t end;
    while ((end = t.partial.find('\n')) != std::string::npos) {
        std::string line = t.partial.substr(0, end);
        t.partial.erase(0, end + 1);
        auto f = fields(line);
        if (f.size() == 2 && f[0] == "saved") {
            t.saved.insert(std::atol(std::string(f[1]).c_str()));
        } else if (f.size() == 5 && f[0] == "try" && (f[3] == "i" || f[3] == "s")) {
            Try tr;
            tr.number = std::atol(std::string(f[1]).c_str());
            tr.key = unescape(f[2]);
            tr.value.is_int = f[3] == "i";
            if (tr.value.is_int) tr.value.i = static_cast<std::int32_t>(std::atol(std::string(f[4]).c_str()));
            else tr.value.s = unescape(f[4]);
            t.tries.push_back(std::move(tr));
        } else {
            why = "the save log has a line it cannot have: '" + line + "'";
            return false;
        }
    }
    return true;
}

// Reads what is there without waiting longer than timeout_ms; false at the pipe's end.
bool drain(int fd, Told& t, int timeout_ms, std::string& why, bool& bad) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, timeout_ms);
    if (r <= 0) return true;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    if (!take(t, buf, static_cast<std::size_t>(n), why)) bad = true;
    return true;
}

class Lines final : public rf::platform::Log {
public:
    void line(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

using Contents = std::map<std::string, Value>;

bool read_store(const fs::path& file, Contents& out, std::string& why) {
    Lines log;
    auto store = rf::platform::open_sqlite_store(file.string(), &log);
    if (!store) {
        why = "the store does not open" + (log.lines.empty() ? "" : ": " + log.lines[0]);
        return false;
    }
    if (!log.lines.empty()) {
        why = "the store did not open as it was: " + log.lines[0];
        return false;
    }
    out.clear();
    for (const auto& e : store->entries()) out[e.key] = Value{e.is_int, e.int_value, e.string_value};
    return true;
}

void remove_store(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix, ec);
}

struct Settings {
    long trials = 1000;
    unsigned seed = 1;
    fs::path dir = fs::temp_directory_path() / "rf_kill_trials";
    std::string game = RUSHFIELD_EXE;
    long fresh_every = 25;
    long wait_seconds = 20;  // for the saves a trial kills after
};

// A store that holds the first-start marker holds every key of a first start, each of its form.
bool whole(const Contents& c, std::string& why) {
    if (!c.count("once")) return true;
    static const std::pair<const char*, bool> kKeys[] = {
        {"once", false},          {"gold", true},           {"score distance", true},
        {"score kills", true},    {"item plus 1", false},   {"item plus 2", false},
        {"item plus 3", false},   {"item plus 4", false},   {"item plus 5", false},
        {"item plus 6", false},   {"item plus 7", false},   {"item plus 8", false},
        {"item plus 9", false},   {"item plus select 1", true}, {"item plus select 2", true},
    };
    for (const auto& [key, is_int] : kKeys) {
        auto it = c.find(key);
        if (it == c.end()) {
            why = "the store is marked as started but has no '" + std::string(key) + "'";
            return false;
        }
        if (it->second.is_int != is_int) {
            why = "'" + std::string(key) + "' is of the wrong form";
            return false;
        }
    }
    if (c.size() != std::size(kKeys)) {
        why = "the store holds " + std::to_string(c.size()) + " keys";
        return false;
    }
    return true;
}

}  // namespace

// --check-log LOG --store FILE: a game that ran to its end told its saves in LOG; the newest
// save of every key must have been acknowledged and be what FILE holds.
int check_log(const char* log_file, const char* store_file) {
    Told told;
    std::string why;
    bool bad = false;
    int fd = open(log_file, O_RDONLY);
    if (fd < 0) {
        std::printf("cannot read '%s'\n", log_file);
        return 2;
    }
    while (drain(fd, told, 0, why, bad)) {
    }
    close(fd);
    if (bad) {
        std::printf("%s\n", why.c_str());
        return 1;
    }
    Contents now;
    if (!read_store(store_file, now, why)) {
        std::printf("%s\n", why.c_str());
        return 1;
    }
    std::map<std::string, const Try*> newest;
    for (const Try& t : told.tries) newest[t.key] = &t;
    long wrong = 0;
    for (const auto& [key, t] : newest) {
        if (!told.saved.count(t->number)) {
            std::printf("the newest save of '%s' (%ld) was never acknowledged\n", key.c_str(), t->number);
            ++wrong;
        }
        auto it = now.find(key);
        if (it == now.end() || !(it->second == t->value)) {
            std::printf("'%s' holds %s, not its newest save %s\n", key.c_str(),
                        it == now.end() ? "nothing" : it->second.text().c_str(), t->value.text().c_str());
            ++wrong;
        }
    }
    std::printf("saves told: %zu, acknowledged: %zu (the others were replaced by newer saves of "
                "their key before the disk took them); keys whose newest save is missing: %ld\n",
                told.tries.size(), told.saved.size(), wrong);
    return wrong == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 5 && std::string_view(argv[1]) == "--check-log" && std::string_view(argv[3]) == "--store")
        return check_log(argv[2], argv[4]);
    Settings o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view a = argv[i];
        if (a == "--trials") o.trials = std::atol(argv[i + 1]);
        else if (a == "--seed") o.seed = static_cast<unsigned>(std::atol(argv[i + 1]));
        else if (a == "--dir") o.dir = argv[i + 1];
        else if (a == "--game") o.game = argv[i + 1];
        else if (a == "--fresh-every") o.fresh_every = std::max(1L, std::atol(argv[i + 1]));
        else if (a == "--wait-seconds") o.wait_seconds = std::max(1L, std::atol(argv[i + 1]));
        else {
            std::fprintf(stderr, "usage: rf_kill_trials [--trials N] [--seed S] [--dir DIR] [--game PATH] [--fresh-every N] [--wait-seconds N]\n");
            return 2;
        }
    }
    if (argc % 2 == 0 || o.trials <= 0) {
        std::fprintf(stderr, "usage: rf_kill_trials [--trials N] [--seed S] [--dir DIR] [--game PATH] [--fresh-every N] [--wait-seconds N]\n");
        return 2;
    }
    std::error_code ec;
    fs::create_directories(o.dir, ec);
    const fs::path file = o.dir / "progress.db";
    remove_store(file);
    signal(SIGPIPE, SIG_IGN);

    std::mt19937 rng(o.seed);
    Contents known;  // the store as the last trial left it
    long acknowledged = 0, lost = 0, unusable = 0, mid_save = 0, fresh = 0, after_ack = 0;
    long with_saves = 0, stalled = 0;
    for (long t = 0; t < o.trials; ++t) {
        if (t % o.fresh_every == 0) {
            remove_store(file);
            known.clear();
            ++fresh;
        }
        int pipe_fd[2];
        if (pipe(pipe_fd) != 0) {
            std::perror("pipe");
            return 3;
        }
        const std::string seed = std::to_string(o.seed * 100003u + static_cast<unsigned>(t));
        pid_t pid = fork();
        if (pid == 0) {
            dup2(pipe_fd[1], 3);
            if (pipe_fd[0] != 3) close(pipe_fd[0]);
            if (pipe_fd[1] != 3) close(pipe_fd[1]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(o.game.c_str(), o.game.c_str(), "--headless", "--bot", seed.c_str(), "--seed",
                  seed.c_str(), "--steps", "100000000", "--store", file.c_str(), "--save-log", "3",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipe_fd[1]);

        // The moment: a random time after the start, or a little after the k-th save began.
        Told told;
        std::string why;
        bool bad = false;
        const bool by_time = std::uniform_int_distribution<int>(0, 99)(rng) < 40;
        const auto start = Clock::now();
        const auto deadline = start + std::chrono::microseconds(
                                          std::uniform_int_distribution<int>(0, 400000)(rng));
        const std::size_t k = static_cast<std::size_t>(std::uniform_int_distribution<int>(1, 20)(rng));
        const int extra_us = std::uniform_int_distribution<int>(0, 600)(rng);
        bool open = true;
        while (open) {
            if (by_time && Clock::now() >= deadline) break;
            if (!by_time && told.tries.size() >= k) {
                std::this_thread::sleep_for(std::chrono::microseconds(extra_us));
                ++after_ack;
                break;
            }
            // A game that stops saving fails the trial instead of keeping the run waiting.
            if (Clock::now() - start > std::chrono::seconds(o.wait_seconds)) {
                std::printf("trial %ld: %zu saves told in %ld s, waiting for %zu\n", t,
                            told.tries.size(), o.wait_seconds, k);
                ++stalled;
                break;
            }
            open = drain(pipe_fd[0], told, 1, why, bad);
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Saves that stopped once stop in every later trial: the run ends here, failed.
        if (stalled > 0) {
            close(pipe_fd[0]);
            break;
        }
        // What was written before the kill is still in the pipe, up to its end.
        while (drain(pipe_fd[0], told, 200, why, bad)) {
        }
        close(pipe_fd[0]);
        if (!open && !WIFSIGNALED(status)) {
            std::printf("trial %ld: the game ended by itself (status %d) before the kill\n", t, status);
            ++unusable;
            continue;
        }
        if (bad) {
            std::printf("trial %ld: %s\n", t, why.c_str());
            ++lost;
            continue;
        }
        if (!told.tries.empty() && !told.saved.count(told.tries.back().number)) ++mid_save;
        if (!told.tries.empty()) ++with_saves;
        acknowledged += static_cast<long>(told.saved.size());

        Contents now;
        if (!read_store(file, now, why)) {
            std::printf("trial %ld: %s\n", t, why.c_str());
            ++unusable;
            remove_store(file);
            known.clear();
            continue;
        }
        // Every key must hold a value the game can have left there.
        std::map<std::string, std::set<Value>> may;
        std::set<std::string> touched;
        for (const Try& tr : told.tries) touched.insert(tr.key);
        for (const std::string& key : touched) {
            std::set<Value> ok;
            long last_saved = -1;
            for (std::size_t i = 0; i < told.tries.size(); ++i)
                if (told.tries[i].key == key && told.saved.count(told.tries[i].number))
                    last_saved = static_cast<long>(i);
            if (last_saved < 0 && known.count(key)) ok.insert(known[key]);
            for (std::size_t i = last_saved < 0 ? 0 : static_cast<std::size_t>(last_saved);
                 i < told.tries.size(); ++i)
                if (told.tries[i].key == key) ok.insert(told.tries[i].value);
            may[key] = std::move(ok);
        }
        bool trial_lost = false;
        auto report = [&](const std::string& text) {
            std::printf("trial %ld (%zu saves told, %zu acknowledged): %s\n", t, told.tries.size(),
                        told.saved.size(), text.c_str());
            trial_lost = true;
        };
        for (const auto& [key, ok] : may) {
            auto it = now.find(key);
            bool acked_before = false;
            for (const Try& tr : told.tries)
                if (tr.key == key && told.saved.count(tr.number)) acked_before = true;
            if (it == now.end()) {
                if (acked_before || known.count(key)) report("'" + key + "' is gone");
            } else if (!ok.count(it->second)) {
                report("'" + key + "' holds " + it->second.text() + ", which the game never left there");
            }
        }
        for (const auto& [key, value] : now)
            if (!touched.count(key) && (!known.count(key) || !(known[key] == value)))
                report("'" + key + "' changed to " + value.text() + " though the game did not save it");
        for (const auto& [key, value] : known)
            if (!touched.count(key) && !now.count(key)) report("'" + key + "' is gone");
        if (!whole(now, why)) report(why);
        if (trial_lost) ++lost;
        known = now;
    }
    for (const auto& entry : fs::directory_iterator(o.dir, ec))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
            std::printf("a store was moved aside as damaged: %s\n", entry.path().c_str());
            ++unusable;
        }
    remove_store(file);
    std::printf("kill trials: %ld (%ld with a fresh store), %ld killed a little after a save began, "
                "%ld with saves told\n",
                o.trials, fresh, after_ack, with_saves);
    std::printf("acknowledged saves checked: %ld; kills while a save was under way: %ld\n",
                acknowledged, mid_save);
    std::printf("trials that lost a save: %ld; stores that did not open as they were: %ld; "
                "trials whose saves stopped: %ld\n",
                lost, unusable, stalled);
    return lost == 0 && unusable == 0 && stalled == 0 ? 0 : 1;
}
