// A fresh temporary folder for one test, removed with everything in it when
// the fixture goes away (permissions a test took away are restored first).
#ifndef NYM_TESTS_SUPPORT_TEMP_DIR_H
#define NYM_TESTS_SUPPORT_TEMP_DIR_H

#include <string>
#include <vector>

namespace nym::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, ending with '/', ready to be used as a folder prefix.
    const std::string& Path() const { return path_; }
    // Path() + name.
    std::string File(const std::string& name) const { return path_ + name; }
    // Writes bytes into Path() + name, creating or replacing the file.
    void Write(const std::string& name, const std::string& bytes) const;
    // The whole content of Path() + name ("" when it cannot be read).
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // Names of the entries of the folder, sorted.
    std::vector<std::string> List() const;

private:
    std::string path_;
};

}  // namespace nym::test

#endif  // NYM_TESTS_SUPPORT_TEMP_DIR_H
