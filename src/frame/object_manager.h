// The registry: maps the 32-bit handles of host messages to the plug-in's
// objects and owns them. A look-up is one step in a flat table from the
// handle to the object (frame/handle_index.h); entries remember their
// registration order, in which shutdown frees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "frame/handle_index.h"
#include "frame/internal_class.h"

namespace vx {

class tRMTBlank;

class tObjectManager {
public:
    // Blank handles are issued in order from this one.
    static constexpr vx_handle_t kFirstBlankHandle = 0x40000001;

    struct tObjectManagerItem {
        vx_handle_t Key;
        std::unique_ptr<tInternalClass> Object;
        uint64_t Order;  // registration order
    };

    tObjectManager() = default;
    ~tObjectManager();
    tObjectManager(const tObjectManager&) = delete;
    tObjectManager& operator=(const tObjectManager&) = delete;

    // The entry of the handle and its index in registration order (-1: none);
    // the index costs a walk over the entries.
    const tObjectManagerItem* FindEntry(vx_handle_t handle, std::ptrdiff_t* index = nullptr) const;
    tInternalClass* FindObject(vx_handle_t handle) const { return index_.Find(handle); }

    // The object registered under the handle, whatever its class, or a new
    // call / connection / session registered under it. Null for a null handle.
    tInternalClass* GetCallObject(vx_handle_t handle);
    tInternalClass* GetConnectionObject(vx_handle_t handle);
    tInternalClass* GetSessionObject(vx_handle_t handle);

    // Creates a blank of the registered kind, loads the saved text, registers
    // it under a fresh handle. Null when the service id is missing or the text
    // does not load; construction errors propagate.
    tRMTBlank* CreateBlank(vx_handle_t hostHandle, vx_handle_t sessionHandle, int32_t serviceIdLow,
                           int32_t serviceIdHigh, const char* data, int32_t length);
    // The handle under which a registered blank is known to the host (0: none).
    vx_handle_t BlankHandle(const tRMTBlank* blank) const;

    // Forgets the entry without freeing its object.
    bool Remove(vx_handle_t handle);
    // Forgets the entry of exactly this object, if it has one.
    bool RemoveObject(const tInternalClass* object);
    // Forgets the entry and frees its object; while the plug-in is busy the
    // object is freed once it is idle again, and a blank leaves the window
    // at once unless the window is filling itself (frame/reentry.h).
    bool Release(vx_handle_t handle);

    std::size_t Count() const { return entries_.size(); }

private:
    tInternalClass* Register(vx_handle_t key, std::unique_ptr<tInternalClass> object);
    std::unique_ptr<tInternalClass> Unlink(vx_handle_t key);
    vx_handle_t IssueBlankHandle();

    tHandleIndex index_;
    // The entries, by object: each owns its object.
    std::unordered_map<const tInternalClass*, tObjectManagerItem> entries_;
    uint64_t nextOrder_ = 0;
    vx_handle_t nextBlankHandle_ = kFirstBlankHandle - 1;
};

// The registry of the running plug-in: created by PT_Initialize, freed by
// PT_Finalize; null outside that span.
tObjectManager* ObjectManager();
void CreateObjectManager();
void DestroyObjectManager();

}  // namespace vx
