// A benchmark's scratch folder: zq-bench-XXXXXX in the temporary folder ($TMPDIR, else /tmp),
// removed with everything in it when its owner goes, and also when the run stops on an abort or a
// termination signal, which run no destructor.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace zq::bench {

class ScratchFolder {
public:
    // Made() is false when the folder cannot be made.
    ScratchFolder()
    {
        std::error_code error;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        if (error)
            return;
        std::string pattern = (temporary / "zq-bench-XXXXXX").string();
        if (pattern.size() >= kPathBytes || mkdtemp(pattern.data()) == nullptr)
            return;
        m_Path = pattern;
        Register();
    }
    ~ScratchFolder()
    {
        if (m_Path.empty())
            return;
        Unregister();
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Made() const { return !m_Path.empty(); }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    static constexpr std::size_t kPathBytes = 4096;
    // The folders a signal removes, each with the process that made it: a child forked after it
    // that stops before it runs its program leaves its parent's folder alone.
    struct Slot {
        pid_t owner;
        char path[kPathBytes];
    };
    static constexpr std::array<int, 4> kSignals { SIGABRT, SIGTERM, SIGINT, SIGHUP };

    void Register()
    {
        Slots& slots = TheSlots();
        for (std::size_t i = 0; i < slots.table.size(); ++i) {
            if (slots.table[i].owner != 0)
                continue;
            std::memcpy(slots.table[i].path, m_Path.c_str(), m_Path.native().size() + 1);
            slots.table[i].owner = getpid();
            m_Slot = static_cast<int>(i);
            break;
        }
        if (slots.installed)
            return;
        slots.installed = true;
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            // A signal the run ignores stays ignored.
            if (sigaction(kSignals[i], nullptr, &slots.previous[i]) != 0 || slots.previous[i].sa_handler == SIG_IGN)
                continue;
            struct sigaction action {};
            action.sa_handler = RemoveAndStop;
            sigemptyset(&action.sa_mask);
            sigaction(kSignals[i], &action, nullptr);
        }
    }

    void Unregister()
    {
        if (m_Slot >= 0)
            TheSlots().table[static_cast<std::size_t>(m_Slot)].owner = 0;
    }

    // Removes this process's folders with system calls only, as a signal handler may, then lets
    // the signal do what it did before.
    static void RemoveAndStop(int signal)
    {
        const int savedError = errno;
        Slots& slots = TheSlots();
        const pid_t self = getpid();
        for (Slot& slot : slots.table)
            if (slot.owner == self && RemoveTree(AT_FDCWD, slot.path, 0))
                slot.owner = 0;
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            if (kSignals[i] == signal)
                sigaction(signal, &slots.previous[i], nullptr);
        raise(signal);
        errno = savedError;
    }

    // Removes the folder name under the open folder at and what it holds; false when some of it
    // stays. Entries removed while the folder is read may hide others, so a folder that is not
    // empty yet is read again. The depth is bounded: the benchmarks' folders nest a few levels.
    static bool RemoveTree(int at, const char* name, int depth)
    {
        if (depth > 16)
            return false;
        const int folder = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0)
            return unlinkat(at, name, 0) == 0;
        bool removed = false;
        for (int pass = 0; pass < 4 && !removed; ++pass) {
            lseek(folder, 0, SEEK_SET);
            alignas(8) char entries[4096];
            for (;;) {
                const ssize_t read = getdents64(folder, entries, sizeof entries);
                if (read <= 0)
                    break;
                for (ssize_t offset = 0; offset < read;) {
                    const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
                    offset += entry->d_reclen;
                    const char* child = entry->d_name;
                    if (std::strcmp(child, ".") == 0 || std::strcmp(child, "..") == 0)
                        continue;
                    // A file system that does not give the kind of an entry says EISDIR to the
                    // unlink of a folder.
                    if (entry->d_type == DT_DIR || (unlinkat(folder, child, 0) != 0 && errno == EISDIR))
                        (void)RemoveTree(folder, child, depth + 1);
                }
            }
            removed = unlinkat(at, name, AT_REMOVEDIR) == 0;
        }
        close(folder);
        return removed;
    }

    struct Slots {
        std::array<Slot, 8> table {};
        std::array<struct sigaction, kSignals.size()> previous {};
        bool installed { false };
    };
    // The table a signal handler reads, which no object can own: it lives as long as the process.
    static Slots& TheSlots()
    {
        static Slots s_Slots;
        return s_Slots;
    }

    std::filesystem::path m_Path;
    int m_Slot { -1 };
};

}
