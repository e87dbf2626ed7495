/*
 * Gives the edit tests a document to work on and a way to watch it. TWatcher is the listener that
 * the document reports to: it counts stopped playback and channel announcements, and it keeps each
 * message. WriteWave writes a mono 16-bit PCM wave file through libsndfile. TEditDocument owns a
 * temp folder, a store of patterned samples in it, a clipboard rooted in that folder, and a
 * document state attached to the store. Tests drive the state and clipboard, then read the store
 * back as raw bytes or as 16-bit values.
 */
#pragma once

#include "engine/document/DocumentState.h"
#include "engine/document/TtqFileStream.h"
#include "engine/edit/Copy2cb.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tq::test {

// Watches what a document tells its window and player.
struct TWatcher : TDocumentListener {
    // Reported back as the player's state; tests set Paused or Playing before an edit to see
    // whether the edit stops playback.
    TPlayerState state = TPlayerState::Idle;
    int stops = 0;
    int channelChanges = 0;
    std::vector<std::string> messages;

    TPlayerState PlayerState() const override { return state; }
    // Stopping also drops the state to Idle, so a test that wants a second stop must set Playing
    // again first.
    void StopPlayback() override {
        ++stops;
        state = TPlayerState::Idle;
    }
    void ChannelsChanged() override { ++channelChanges; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

// A short speech-like wave file, mono.
inline void WriteWave(const std::filesystem::path& file, int frames, int rate, int16_t base) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(out, nullptr);
    std::vector<int16_t> values(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        values[static_cast<size_t>(i)] = static_cast<int16_t>(base + (i % 100) * 50);
    sf_writef_short(out, values.data(), frames);
    sf_close(out);
}

// A document over a store of frames whose values all differ, in a temp folder of its own.
class TEditDocument {
public:
    TEditDocument(int64_t frames, bool stereo, const std::string& storeName = "File20240101.wfc")
        : store_(CreateEmptyStore(dir_ / storeName)), clipboard_(dir_.Path()) {
        std::vector<int16_t> values(static_cast<size_t>(frames * (stereo ? 2 : 1)));
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<int16_t>(i * 7 + 1);
        // Two bytes per value; a stereo store holds two values per frame, so it gets twice as
        // many.
        store_->Write(values.data(), static_cast<int64_t>(values.size() * 2));
        TtqAudiodata data;
        data.Store = store_.get();
        data.ChannelMode = stereo ? 1 : 0;
        data.SampleRate = 44100;
        // The listener is set before AttachData so the watcher is in place for anything the attach
        // reports; tests that count announcements take their baseline after construction.
        state_.SetListener(&watcher_);
        state_.AttachData(data);
    }

    TDocumentState& State() { return state_; }
    TCopy2cb& Clipboard() { return clipboard_; }
    TWatcher& Watcher() { return watcher_; }
    const TTempDir& Dir() const { return dir_; }
    TtqFileStream& Store() { return *store_; }

    // Seeks to 0 and reads the whole store, which leaves the store's position at its end.
    std::vector<uint8_t> Bytes() {
        std::vector<uint8_t> bytes(static_cast<size_t>(store_->Size()));
        store_->Seek(0, TSeekOrigin::Begin);
        store_->ReadBuffer(bytes.data(), store_->Size());
        return bytes;
    }
    std::vector<int16_t> Values() {
        const auto bytes = Bytes();
        std::vector<int16_t> values(bytes.size() / 2);
        std::memcpy(values.data(), bytes.data(), bytes.size());
        return values;
    }
    void SetValues(const std::vector<int16_t>& values) {
        // Truncating first makes the new size exactly the new values; RefreshDataInfo lets the
        // state pick up the new length.
        store_->SetSize(0);
        store_->Seek(0, TSeekOrigin::Begin);
        store_->Write(values.data(), static_cast<int64_t>(values.size() * 2));
        state_.RefreshDataInfo();
    }
    void Select(int64_t start, int64_t end, uint8_t channel = kChannelBoth) {
        TSelRegion selection;
        selection.Exists = selection.Complete = true;
        selection.Start = start;
        selection.End = end;
        // A mono document always gets kChannelLeft, whatever channel is passed.
        selection.Channel = state_.IsStereo() ? channel : kChannelLeft;
        state_.SetSelection(selection);
    }

private:
    TTempDir dir_;
    std::unique_ptr<TtqFileStream> store_;
    TCopy2cb clipboard_;
    TWatcher watcher_;
    // Declared last, so it is destroyed first, before the watcher and store it points to.
    TDocumentState state_;
};

} // namespace tq::test
