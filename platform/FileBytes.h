#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The one way the program and its native modules read a file's bytes (the
// user's files, settings, plugin descriptions, and the files qmsave,
// rapidxml and parlune are given); only what the toolkit opens itself, the
// program's own images and pages and the zip stream of a plugin package,
// is read by the toolkit.
//
// A read may give fewer bytes than asked without being at the end (a
// signal, a network or FUSE mount, a pipe): every reading here asks again
// until the bytes asked for are in or the file ends, so what a reader is
// handed never depends on how the system cut the bytes into reads. A read
// cut short by a signal is tried again; a failed one ends the reading,
// with errno set.
//
// A file the kernel makes up as it is read (under /proc and /sys) states a
// size that is not its size: 0, or a page whatever it holds.
// StatesItsSize tells such a file from one that keeps bytes; whoever reads
// one reads it to its end, as ReadWhole does, and takes what it gives.
class CFileBytes
{
public:
    static constexpr std::size_t kPiece = 1024 * 1024;

    // Up to `length` bytes from `offset` (or from the descriptor's position:
    // Read), fewer only where the file ends. The count, or -1 with errno.
    static long long ReadAt(int fd, char* bytes, std::size_t length, std::uint64_t offset);
    static long long Read(int fd, char* bytes, std::size_t length);

    // The file from its start to its end, handed to `take` in pieces of at
    // most kPiece bytes (a small file costs a buffer of its own size, not a
    // whole piece; an empty file gives none). False with errno on a failed
    // read, or when `take` said false (errno 0).
    using Take = std::function<bool(const char* bytes, std::size_t length)>;
    static bool EachPiece(int fd, const Take& take);

    // The file from its start to its end in `bytes`, but never more than
    // `most` bytes: a longer one is read only that far (a reader that
    // refuses files over a limit asks for one byte more). `stated` is the
    // size the file gave (fstat), which sizes the first buffer; a file
    // that gives more is read on. False with errno on a failed read.
    static bool ReadWhole(int fd, std::string& bytes, std::uint64_t most, std::uint64_t stated = 0);

    // The whole file at `path`, as ReadWhole reads it, for readers that
    // take any file they are given (the native modules' parsers). False
    // with errno when it cannot be opened or read.
    static bool ReadFile(const char* path, std::string& bytes);

    // Whether the size the open file states is the number of its bytes:
    // false for a file of a file system that makes its files up as they
    // are read.
    static bool StatesItsSize(int fd);
};
