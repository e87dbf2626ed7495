#pragma once

#include "engine/codec/CodecType.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tq {

class Tcodec;

// One of the codec module's eleven tag strings, by the name the tools print and take.
struct TTagField {
    const char* Name;
    std::string Tcodec::*Text;
};

// Title, Album, Artist, Genre, Track, Year, Composer, Copyright, Language, Link, Comment.
std::span<const TTagField> TagFields();
// The field of that name, compared without case; none for an unknown name.
const TTagField* FindTagField(std::string_view name);
// The genres the tags dialog offers; any other text is a genre as well.
std::span<const char* const> GenreNames();
// Whether files of type hold any tags (WAVE, MPEG, AVI, AC-3 and OptimFROG hold none).
bool HoldsTags(TCodecType type);
// Whether the tag kind of type keeps field (Vorbis comments keep six, APEv2 all but Link).
bool KeepsTagField(TCodecType type, const TTagField& field);

// Reads the tags of codec.FileName, as the tag kind of codec.CodecType, into the tag
// strings; fields the kind does not keep are left empty. A tag block that cannot be read
// leaves every string empty and writes a log line: the audio matters more than its tags.
void ReadTags(Tcodec& codec);
// Writes the tag strings that the tag kind of codec.CodecType keeps into file (a new
// file of that type, or a copy of one): an empty string removes its field, and what else
// the file's tag holds stays. Texts are UTF-8; each kind stores them in its own encoding.
// Raises TError (I/O) when the file cannot be written.
void WriteTags(const Tcodec& codec, const std::filesystem::path& file);
// Writes the tag strings into codec.FileName itself, through a copy beside it that
// replaces it only once complete: a failure leaves the file as it was. Raises TError.
void RewriteTags(const Tcodec& codec);

} // namespace tq
