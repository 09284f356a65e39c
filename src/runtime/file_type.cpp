/*
 * Keeps one process-wide list of registered file types and ties each FileType to at most one entry
 * in it. Operator_Convert pushes a copy of the four fields and sets registered_. Every setter and
 * the destructor first call withdraw, which erases the entry equal to the current fields, so an
 * object's entry leaves the list before its values change.
 */
#include "runtime/file_type.h"

#include <algorithm>

namespace runtime {

namespace {
std::vector<RegisteredFileType>& registry() {
    // A function-local static, built on first use, so a registration made during static
    // initialisation still finds the list.
    static std::vector<RegisteredFileType> types;
    return types;
}
} // namespace

const std::vector<RegisteredFileType>& RegisteredFileTypes() {
    return registry();
}

FileType::~FileType() {
    withdraw();
}

void FileType::withdraw() {
    if (!registered_)
        return;
    auto& types = registry();
    // Entries are copies, not pointers, so the match is by all four fields.
    const auto match = std::find_if(types.begin(), types.end(), [this](const auto& type) {
        return type.name == name_ && type.macType == macType_ && type.macCreator == macCreator_ &&
               type.extensions == extensions_;
    });
    if (match != types.end())
        types.erase(match);
    registered_ = false;
}

void FileType::SetName(std::string name) {
    withdraw();
    name_ = std::move(name);
}
void FileType::SetExtensions(std::string extensions) {
    withdraw();
    extensions_ = std::move(extensions);
}
void FileType::SetMacType(std::string macType) {
    withdraw();
    macType_ = std::move(macType);
}
void FileType::SetMacCreator(std::string macCreator) {
    withdraw();
    macCreator_ = std::move(macCreator);
}

std::string FileType::Operator_Convert() {
    if (!registered_) {
        registry().push_back({name_, extensions_, macType_, macCreator_});
        registered_ = true;
    }
    return name_;
}

} // namespace runtime
