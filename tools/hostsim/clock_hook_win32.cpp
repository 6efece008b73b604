/*
 * Gives the plug-in module simulated local time on Windows by pointing its import of GetLocalTime
 * at a replacement that builds a SYSTEMTIME from a published millisecond count. PublishClock
 * stores that count in an atomic, and SimulatedLocalTime reads it again on every call, so each
 * publish is seen by the next call. HookLibraryClock has to run once, with any address inside the
 * module, before the simulated time can show. Only that module's own import table is rewritten.
 * PrepareProcessClock has nothing to do on this platform.
 */
#include <windows.h>

#include <atomic>
#include <cstring>

#include "clock_hook.h"
#include "platform/datetime.h"

namespace {

// Milliseconds counted from the day DecodeDateTime numbers as zero; this is the host's own count,
// stored without conversion.
std::atomic<int64_t> g_millis{0};

// Splits the count into a day number and the milliseconds within that day. For example, one day
// plus 3,723,004 ms gives the date of day 1 and then 01:02:03.004.
void WINAPI SimulatedLocalTime(LPSYSTEMTIME st) {
    int64_t ms = g_millis.load(std::memory_order_relaxed);
    int64_t days = ms / vx::kMSecsPerDay;
    int64_t rest = ms % vx::kMSecsPerDay;
    vx::DateTimeParts d = vx::DecodeDateTime(static_cast<double>(days));
    st->wYear = static_cast<WORD>(d.year);
    st->wMonth = static_cast<WORD>(d.month);
    st->wDay = static_cast<WORD>(d.day);
    // Subtracts one to turn the decoder's day number into SYSTEMTIME's zero-based day of the week,
    // where 0 is Sunday.
    st->wDayOfWeek = static_cast<WORD>(d.dayOfWeek - 1);
    st->wHour = static_cast<WORD>(rest / 3600000);
    st->wMinute = static_cast<WORD>(rest / 60000 % 60);
    st->wSecond = static_cast<WORD>(rest / 1000 % 60);
    st->wMilliseconds = static_cast<WORD>(rest % 1000);
}

// Points every import of `function` in the module's import table at
// `replacement`. True when at least one was found.
bool PatchImport(HMODULE module, const char* function, void* replacement) {
    // Walks the image headers of the already loaded module. Both signatures are checked before
    // anything further in the headers is trusted, and a missing import directory counts as no
    // match.
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return false;
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0) return false;
    bool found = false;
    for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); desc->Name != 0; ++desc) {
        // OriginalFirstThunk lists the imported names. When it is zero, the names are read from
        // FirstThunk, the same table whose slots get rewritten.
        DWORD namesRva = desc->OriginalFirstThunk != 0 ? desc->OriginalFirstThunk : desc->FirstThunk;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + namesRva);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // Imports made by ordinal have no name to compare, so they are never patched.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            DWORD old = 0;
            // The slot is made writable only for the write and then given back its old protection.
            // If the protection cannot be changed, that slot is skipped and the others are still
            // tried.
            if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old)) continue;
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            found = true;
        }
    }
    return found;
}

}  // namespace

namespace hostsim {

void PrepareProcessClock() {}

void PublishClock(int64_t millis) { g_millis.store(millis, std::memory_order_relaxed); }

// Looks up the module that contains the given address without taking a reference on it, so nothing
// has to be freed afterwards. Returns false when no module holds the address or when it imports no
// GetLocalTime by name.
bool HookLibraryClock(void* anyExport) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(anyExport), &module))
        return false;
    void* replacement = nullptr;
    auto fn = &SimulatedLocalTime;
    // The function pointer is copied bytewise into a void*, because C++ does not guarantee a
    // direct cast between function and object pointers.
    std::memcpy(&replacement, &fn, sizeof replacement);
    return PatchImport(module, "GetLocalTime", replacement);
}

}  // namespace hostsim
