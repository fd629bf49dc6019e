// SPDX-License-Identifier: GPL-3.0-or-later
// The hash kept files are known by: the published test vectors, bytes
// added in pieces of any size, and a file read through the platform.
#include "install/Sha256.h"
#include "FolderSnapshot.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace ptl::test {
namespace {

TEST(Sha256, GivesThePublishedHashesWhateverPiecesTheBytesComeIn)
{
    const std::string million(1000000, 'a');
    const struct {
        std::string bytes;
        const char* hash;
    } vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.bytes.substr(0, 20));
        EXPECT_EQ(sha256Of(v.bytes), v.hash);
        EXPECT_TRUE(isSha256Text(v.hash));
        for (const std::size_t piece : {1u, 55u, 63u, 64u, 65u, 4097u}) {
            Sha256 hash;
            for (std::size_t at = 0; at < v.bytes.size(); at += piece) {
                const std::string part = v.bytes.substr(at, piece);
                hash.add(reinterpret_cast<const unsigned char*>(part.data()), part.size());
            }
            EXPECT_EQ(hash.hex(), v.hash) << "in pieces of " << piece;
        }
    }
    TempFolder root;
    const auto file = root.path() / "P109E01.tpc";
    std::ofstream(file, std::ios::binary) << million;
    std::string hex;
    ASSERT_FALSE(sha256OfFile(file, hex));
    EXPECT_EQ(hex, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_TRUE(sha256OfFile(root.path() / "missing.tpc", hex));
    for (const char* notAHash :
         {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855",
          "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b85",
          "g3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"}) {
        EXPECT_FALSE(isSha256Text(notAHash)) << notAHash;
    }
}

} // namespace
} // namespace ptl::test
