/*
 * Lets mapped file views survive the file being cut short underneath them. A SIGBUS handler checks
 * the faulting address against up to 64 registered ranges. For a match, it maps a read-only page
 * of zeros over the faulting page and raises a notice flag; any other fault goes to the handler
 * that was there before. Registration installs the handler first. The slots and the flag are
 * atomics, because the handler may run at any moment on any thread and must not lock.
 */
#include "platform/MapGuard.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace yve {

namespace {

struct TSlot {
    // Base 0 marks a free slot. A slot's Size is stored before its Base becomes non-zero, so a
    // handler that sees the base also sees a size.
    std::atomic<std::uintptr_t> Base{0};
    std::atomic<std::size_t> Size{0};
};

// The most views that can be guarded at the same time.
constexpr int kSlots = 64;
TSlot gSlots[kSlots];
std::atomic<bool> gNotice{false};
std::atomic<bool> gInstalled{false};
// The SIGBUS disposition in force before InstallMapGuard, kept so that faults outside our ranges
// are passed on.
struct sigaction gPrevious {};

void OnBusError(int sig, siginfo_t* info, void* context) {
    const auto addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (auto& slot : gSlots) {
        const std::uintptr_t base = slot.Base.load(std::memory_order_acquire);
        const std::size_t size = slot.Size.load(std::memory_order_acquire);
        // Compares offsets rather than computing base + size, so the check cannot overflow. With
        // base 0x1000 and size 0x2000, address 0x2fff has offset 0x1fff and matches.
        if (base == 0 || addr < base || addr - base >= size) continue;
        const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
        // Rounds down to the page start: with 4096-byte pages, 0x2fff becomes 0x2000.
        void* at = reinterpret_cast<void*>(addr & ~(page - 1));
        // The faulting read is retried on return and now sees zeros.
        if (::mmap(at, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            gNotice.store(true, std::memory_order_release);
            return;
        }
        // If the zero page cannot be mapped, the fault is treated as not ours.
        break;
    }
    // Not ours: whatever handled SIGBUS before us (or the default, which ends the process).
    if (gPrevious.sa_flags & SA_SIGINFO) {
        if (gPrevious.sa_sigaction) {
            gPrevious.sa_sigaction(sig, info, context);
            return;
        }
    } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN && gPrevious.sa_handler) {
        gPrevious.sa_handler(sig);
        return;
    }
    ::signal(SIGBUS, SIG_DFL);
    ::raise(SIGBUS);
}

}  // namespace

void InstallMapGuard() {
    bool expected = false;
    // Only the first caller, on any thread, installs the handler.
    if (!gInstalled.compare_exchange_strong(expected, true)) return;
    struct sigaction sa {};
    sa.sa_sigaction = OnBusError;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupts instead of failing them.
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigaction(SIGBUS, &sa, &gPrevious);
}

// Scans the slots for a free one and claims it with a compare-and-swap, so two threads cannot take
// the same slot. If the swap fails, the scan moves on to the next slot.
bool RegisterMappedView(const void* base, std::size_t size) {
    InstallMapGuard();
    for (auto& slot : gSlots) {
        std::uintptr_t free = 0;
        if (slot.Base.load() == 0) {
            slot.Size.store(size, std::memory_order_release);
            if (slot.Base.compare_exchange_strong(free, reinterpret_cast<std::uintptr_t>(base))) return true;
        }
    }
    // Every one of the 64 slots is taken.
    return false;
}

// Clears every slot that holds this base, so a view registered twice is fully released.
void UnregisterMappedView(const void* base) {
    for (auto& slot : gSlots)
        if (slot.Base.load() == reinterpret_cast<std::uintptr_t>(base)) {
            slot.Base.store(0, std::memory_order_release);
            slot.Size.store(0, std::memory_order_release);
        }
}

// Reads and clears the flag in one step, so each replacement is reported once, however many pages
// were replaced.
bool TakeShrunkViewNotice() { return gNotice.exchange(false); }

}  // namespace yve
