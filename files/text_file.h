#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "files/io_failure.h"

namespace korvane {

// The bytes of the whole file. Only a regular file is read: anything else
// (a named pipe, a device, a directory) is refused at once, without waiting.
// A file longer than maxBytes is refused with `tooLong`, having read no more
// than that.
std::variant<std::string, IoFailure> readWholeFile(
    const std::string& path, std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max(),
    const IoFailure& tooLong = {});

// The regular file at path, opened for reading as a descriptor (closed on
// exec) that the caller then owns, with the refusals of readWholeFile.
std::variant<int, IoFailure> openRegularFile(
    const std::string& path, std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max(),
    const IoFailure& tooLong = {});

// The bytes that descriptor fd gives until its end.
std::variant<std::string, IoFailure> readToEnd(int fd);

// Makes `bytes` the whole content of the file at `path`, creating it when
// absent, and changes nothing else about it: its owner, group, permission
// bits (set-ID bits included), ACL and extended attributes stay, every name
// it has shows the new bytes, and a chain of symbolic links keeps pointing at
// the file at its end, which is created there when missing. Only what this
// process may write is written: what the kernel allows (ACLs, read-only
// file systems and immutable files included), and root is held to the
// permission bits as well. A read-only file, someone else's protected file
// or anything but a regular file is refused, with the kernel's words where
// neither the bits nor the owner are the reason. In a shared folder (sticky
// and open to everyone, as /tmp) a link, at any part of the path, or a file
// that another user may have put there is neither followed nor written, also
// for root. The path is walked once; what the save writes, renames over or
// names is what it found there, and when another user changes that during
// the save, nothing is written. A path ending in "/" names a folder and is
// refused as one; a path through /proc leads where the kernel leads.
//
// The bytes normally go to a new file beside it, private until written and,
// where the file system allows, without a name until then (so that a killed
// save leaves nothing behind), which then takes the old file's place in one
// step, so a write that fails half-way (a full disk) leaves the old file as
// it was; once it has, the save is done. Where that new file could not be
// made or could not be the same file to the user (a folder closed to new
// files or out of inodes, another user's file, a group, mode bit or
// attribute the process may not give, a second name outside a shared
// folder, a file that is a mount point), the file is rewritten in place
// instead, once room for all the new bytes is reserved and the file size
// limit allows them; in a shared folder, a file with a second name is not.
// Where there was no file and the file system can neither rename without
// replacing nor make a second name (FAT through FUSE), the new file is made
// at its name and written there, so a killed save can leave it short.
// On a file system that copies on write (btrfs) even overwriting needs room
// that cannot be reserved, so a full disk there can still leave the file
// incomplete, and the message then says so.
//
// A process that calls this ignores SIGXFSZ, so that the file size limit
// fails a write ("File too large") rather than ending the process.
std::optional<IoFailure> replaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace korvane
