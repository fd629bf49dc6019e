// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/GameFolderBuilder.h"

#include "platform/os/NativeFiles.h"

namespace ptl::test {

namespace fs = std::filesystem;

// The member defaults supply the rest. Code 109E and name X give "Skin","Author","Plane:
// 109E","Name: X" and then CR LF.
Descriptor Descriptor::quotedLine(std::string_view code, std::string_view name)
{
    Descriptor d;
    d.code = code;
    d.name = name;
    return d;
}

Descriptor Descriptor::storeLines(std::string_view code, std::string_view name)
{
    Descriptor d;
    d.code = code;
    d.name = name;
    d.ignored = {"EAW skin", "by a pilot"};
    // Ten characters, as wide as the default label, so the code starts at the same position in
    // both forms.
    d.planeLabel = "PlaneType:";
    d.quoted = false;
    // Only the first end is a comma, which puts the two ignored fields on one line.
    d.fieldEnds = {",", "\r\n", "\r\n", "\r\n"};
    return d;
}

Descriptor& Descriptor::withIgnored(std::string_view first, std::string_view second)
{
    ignored = {std::string(first), std::string(second)};
    return *this;
}

Descriptor& Descriptor::withLineFeeds()
{
    for (std::string& end : fieldEnds) {
        // Only ends that are exactly CR LF change. Commas stay, so this suits both forms, and a
        // second call alters nothing.
        if (end == "\r\n") {
            end = "\n";
        }
    }
    return *this;
}

std::string descriptorText(const Descriptor& descriptor)
{
    const std::array<std::string, 4> fields = {descriptor.ignored[0], descriptor.ignored[1],
                                               descriptor.planeLabel + descriptor.code,
                                               descriptor.nameLabel + descriptor.name};
    std::string text;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        // The quotes enclose label and value together; the field's end stays outside them.
        const std::string_view quote = descriptor.quoted ? "\"" : "";
        text.append(quote).append(fields[k]).append(quote);
        text += descriptor.fieldEnds[k];
    }
    return text;
}

std::string descriptorText(std::string_view code, std::string_view name)
{
    return descriptorText(Descriptor::storeLines(code, name));
}

// An empty name means the root itself, with no prefix. Otherwise "game" gives the prefix "game/",
// and the folder is created at once.
GameFolderBuilder::GameFolderBuilder(const TempFolder& root, std::string_view gameFolder)
    : root_(root), prefix_(gameFolder.empty() ? "" : std::string(gameFolder) + "/"),
      game_(gameFolder.empty() ? root.path() : root.makeFolder(gameFolder))
{
}

fs::path GameFolderBuilder::store() const
{
    // Qualified with test:: because inside the class the bare name finds the method storeFolder.
    // The path is only computed here; nothing is created.
    return game_ / platform::native::pathFromText(test::storeFolder);
}

const GameFolderBuilder& GameFolderBuilder::standardLayout(std::string_view iniText,
                                                           std::string_view programFolder) const
{
    // Called without a name, this makes the store itself.
    storeFolder();
    gameFolder(programFolder);
    gameFile("eaw.ini", iniText);
    return *this;
}

std::string GameFolderBuilder::inGame(std::string_view name) const
{
    return prefix_ + std::string(name);
}

// With the prefix "game/", "5.dat" becomes "game/Addons/Flugzeuge/5.dat". An empty name gives the
// store's own path without a closing slash.
std::string GameFolderBuilder::inStore(std::string_view name) const
{
    std::string relative = inGame(test::storeFolder);
    if (!name.empty()) {
        relative.append("/").append(name);
    }
    return relative;
}

fs::path GameFolderBuilder::gameFile(std::string_view name, std::string_view content) const
{
    return root_.write(inGame(name), content);
}

fs::path GameFolderBuilder::gameFolder(std::string_view name) const
{
    return root_.makeFolder(inGame(name));
}

fs::path GameFolderBuilder::storeFile(std::string_view name, std::string_view content) const
{
    return root_.write(inStore(name), content);
}

fs::path GameFolderBuilder::storeFolder(std::string_view name) const
{
    return root_.makeFolder(inStore(name));
}

void GameFolderBuilder::removeGameFile(std::string_view name) const
{
    // A missing file is no error to fs::remove, so the name must be spelled as it was written.
    fs::remove(root_.path() / platform::native::pathFromText(inGame(name)));
}

void GameFolderBuilder::removeStoreFile(std::string_view name) const
{
    fs::remove(root_.path() / platform::native::pathFromText(inStore(name)));
}

fs::path GameFolderBuilder::descriptor(int number, const Descriptor& descriptor) const
{
    return rawDescriptor(number, descriptorText(descriptor));
}

fs::path GameFolderBuilder::rawDescriptor(int number, std::string_view text) const
{
    return storeFile(std::to_string(number) + ".dat", text);
}

fs::path GameFolderBuilder::picture(int number, std::string_view content) const
{
    return storeFile(std::to_string(number) + ".jpg", content);
}

fs::path GameFolderBuilder::skinFile(int number, std::string_view target,
                                     std::string_view content) const
{
    // Number 12 and target "LoadBf109.dat" give "12_LoadBf109.dat".
    return storeFile(std::to_string(number) + "_" + std::string(target), content);
}

} // namespace ptl::test
