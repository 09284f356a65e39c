#include "analysis/refusal.h"

#include "analysis/limits.h"

namespace analysis {

OpenedFile OpenForReading(const runtime::FolderItem& file) {
    const auto size = file.RegularFileSize();
    if (size && *size > kMostFileBytes)
        return {nullptr, "The file \"" + file.Name() + "\" is too large (more than " +
                             MegabytesText(double(kMostFileBytes)) + ")."};
    auto stream = file.OpenAsTextFile(kMostFileBytes);
    if (!stream)
        return {nullptr, UnreadableFile(file)};
    return {std::move(stream), std::nullopt};
}

} // namespace analysis
