#pragma once

#include <string>
#include <vector>

namespace runtime {

// A document file type. Changing a property withdraws an earlier registration; converting the
// type to text registers it (once) in the process's list of known types.
class FileType {
  public:
    ~FileType();

    void SetName(std::string name);
    void SetExtensions(std::string extensions);
    void SetMacType(std::string macType);
    void SetMacCreator(std::string macCreator);
    const std::string& Name() const { return name_; }
    const std::string& Extensions() const { return extensions_; }
    const std::string& MacType() const { return macType_; }
    const std::string& MacCreator() const { return macCreator_; }

    // Registers the type (once) and gives its name.
    std::string Operator_Convert();
    bool IsRegistered() const { return registered_; }

  private:
    void withdraw();

    std::string name_, extensions_, macType_, macCreator_;
    bool registered_ = false;
};

struct RegisteredFileType {
    std::string name, extensions, macType, macCreator;
};

// The types registered in this process, in the order of registration.
const std::vector<RegisteredFileType>& RegisteredFileTypes();

} // namespace runtime
