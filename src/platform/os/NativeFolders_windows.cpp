// SPDX-License-Identifier: GPL-3.0-or-later
// Folder listing and held folders on Windows through std::filesystem and the
// native seam (the attributes that make an entry hidden come from isHidden).
#include "platform/os/NativeFiles.h"

namespace ptl::platform::native {

namespace fs = std::filesystem;

MaybeFailure listFolder(const fs::path& folder, std::vector<ListedEntry>& entries)
{
    return listFolder(folder, entries, NameFilter());
}

MaybeFailure listFolder(const fs::path& folder, std::vector<ListedEntry>& entries,
                        const NameFilter& keep)
{
    entries.clear();
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        ListedEntry listed;
        listed.name = textFromName(it->path().filename());
        if (keep && !keep(listed.name)) {
            continue;
        }
        std::error_code typeError;
        listed.regularFile = it->is_regular_file(typeError);
        listed.hidden = isHidden(*it);
        entries.push_back(std::move(listed));
    }
    if (error) {
        return failureFromError(error);
    }
    return std::nullopt;
}

MaybeFailure listOwnFolder(const fs::path& folder, std::vector<ListedEntry>& entries)
{
    entries.clear();
    if (isLink(folder)) {
        return linkRefused();
    }
    if (auto failed = listFolder(folder, entries)) {
        return failed;
    }
    for (ListedEntry& entry : entries) {
        if (entry.regularFile && isLink(folder / pathFromText(entry.name))) {
            entry.regularFile = false;
        }
    }
    return std::nullopt;
}

namespace {

class PathFolderHandle final : public FolderHandle {
public:
    explicit PathFolderHandle(fs::path folder) : folder_(std::move(folder)) {}
    MaybeFailure openForRead(const std::string& name, std::unique_ptr<ReadHandle>& handle) override
    {
        return native::openForRead(folder_ / pathFromText(name), handle);
    }

private:
    fs::path folder_;
};

} // namespace

std::unique_ptr<FolderHandle> openFolder(const fs::path& folder)
{
    return std::make_unique<PathFolderHandle>(folder);
}

} // namespace ptl::platform::native
