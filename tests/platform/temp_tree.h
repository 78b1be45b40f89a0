#pragma once
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// A whole file's bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// How many names a folder holds, so a test can see that no temporary stayed.
inline std::size_t entriesOf(const std::string& folder) {
    std::size_t n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            n += name != "." && name != "..";
        }
        closedir(d);
    }
    return n;
}

// A temporary directory tree for one test, removed with everything in it
// (permissions restored first) when the test ends.
class TempTree {
public:
    TempTree() {
        char pattern[] = "/tmp/twinsift-platform-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) {
            ADD_FAILURE() << "mkdtemp failed: " << errno;
            return;
        }
        root_ = made;
        // Readable by others, so a test can look at it as an ordinary user.
        chmod(root_.c_str(), 0755);
    }
    ~TempTree() {
        if (!root_.empty()) {
            removeAll(root_);
        }
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }

    std::string file(const std::string& relative, const std::string& content = "x") const {
        const std::string p = path(relative);
        std::ofstream out(p, std::ios::binary);
        out << content;
        EXPECT_TRUE(out.good()) << p;
        return p;
    }
    std::string dir(const std::string& relative) const {
        const std::string p = path(relative);
        EXPECT_EQ(mkdir(p.c_str(), 0755), 0) << p << " errno " << errno;
        return p;
    }

private:
    static void removeAll(const std::string& p) {
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0) {
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            chmod(p.c_str(), 0755);
            if (DIR* d = opendir(p.c_str())) {
                while (const dirent* e = readdir(d)) {
                    const std::string name = e->d_name;
                    if (name != "." && name != "..") {
                        removeAll(p + "/" + name);
                    }
                }
                closedir(d);
            }
            rmdir(p.c_str());
        } else {
            unlink(p.c_str());
        }
    }

    std::string root_;
};
