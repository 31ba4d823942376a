#pragma once
// What a run writes, checked before anything is opened: the save log's descriptor, the
// recording and the screenshots must not be the progress store (or the files SQLite keeps
// beside it) nor the script being read. Files are compared as the file system knows them
// (device and inode), so another spelling, a link or `./` finds the same file; a file that
// does not exist yet is compared by its folder, resolved, and its name.

#include <string>

namespace rf::app {

// The progress store and the script of a run ("" when there is none).
struct RunFiles {
    std::string store;
    std::string script;
};

// False with the reason when fd cannot take the save log: not open, open for reading only,
// or the store (or the script) itself.
bool check_save_log(int fd, const RunFiles& files, std::string& why);

// False with a message naming both when file (what: "--record", "screenshot") would write over
// the store, one of its companions or the script.
bool check_output(const std::string& what, const std::string& file, const RunFiles& files,
                  std::string& why);

struct Options;

// The save log's descriptor and the recording of options, checked as above; why starts with
// the option it is about.
bool check_outputs(const Options& options, const RunFiles& files, std::string& why);

}  // namespace rf::app
