#pragma once

#include "engine/document/TtqFileStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tq::test {

// The store's decimated copy agrees with its file: the same size, and every stride it
// knows holds the file's bytes there (zeros past the end). With allKnown, it must know
// every stride too: a change that leaves strides to be read again makes drawings wait.
inline ::testing::AssertionResult DecimatedCopyMatchesFile(const TtqFileStream& store, bool allKnown = true) {
    const TDecimatedCopy& copy = store.Decimated();
    const int64_t size = store.Size();
    if (copy.Size() != size)
        return ::testing::AssertionFailure() << "copy of " << copy.Size() << " bytes, file of " << size;
    std::vector<uint8_t> file(static_cast<size_t>(size) + TDecimatedCopy::kHeldBytes, 0);
    store.ReadAt(file.data(), size, 0);
    for (int64_t stride = 0; stride < copy.Strides(); ++stride) {
        if (!copy.Known(stride)) {
            if (allKnown)
                return ::testing::AssertionFailure() << "stride " << stride << " not known";
            continue;
        }
        uint32_t expected = 0;
        std::memcpy(&expected, file.data() + stride * TDecimatedCopy::kStrideBytes, sizeof expected);
        if (copy.Held(stride) != expected)
            return ::testing::AssertionFailure() << "stride " << stride << " holds " << copy.Held(stride)
                                                 << ", the file " << expected;
    }
    return ::testing::AssertionSuccess();
}

} // namespace tq::test
