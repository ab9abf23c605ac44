#pragma once
#include <string>

/// A fresh folder under the system's temporary folder, removed with everything in it at the end.
/// Path() is empty if the folder could not be made.
class TempFolder final {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string Path(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
