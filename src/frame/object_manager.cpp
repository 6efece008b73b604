#include "frame/object_manager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "blank/rmt_blank.h"
#include "frame/host_objects.h"
#include "frame/plugin_error.h"
#include "frame/plugin_info.h"
#include "frame/reentry.h"

namespace vx {

namespace {
std::unique_ptr<tObjectManager> g_registry;
}

tObjectManager* ObjectManager() { return g_registry.get(); }

void CreateObjectManager() {
    if (!g_registry) g_registry = std::make_unique<tObjectManager>();
}

void DestroyObjectManager() {
    // The registry is gone before its objects are freed, so their own
    // clean-up finds nothing to remove.
    std::unique_ptr<tObjectManager> registry = std::move(g_registry);
    registry.reset();
}

tInternalClass::~tInternalClass() {
    ForgetWaiting(this);
    if (auto* registry = ObjectManager()) registry->RemoveObject(this);
}

tObjectManager::~tObjectManager() {
    // Registration order.
    std::vector<std::pair<uint64_t, vx_handle_t>> order;
    order.reserve(entries_.size());
    for (const auto& entry : entries_) order.emplace_back(entry.second.Order, entry.second.Key);
    std::sort(order.begin(), order.end());
    for (const auto& entry : order) {
        auto object = Unlink(entry.second);
        try {
            object.reset();
        } catch (...) {
        }
    }
    // A destructor may have registered something after all.
    while (!entries_.empty()) {
        auto object = Unlink(entries_.begin()->second.Key);
        try {
            object.reset();
        } catch (...) {
        }
    }
}

const tObjectManager::tObjectManagerItem* tObjectManager::FindEntry(vx_handle_t handle,
                                                                   std::ptrdiff_t* index) const {
    const tInternalClass* object = FindObject(handle);
    if (object == nullptr) {
        if (index != nullptr) *index = -1;
        return nullptr;
    }
    const tObjectManagerItem& item = entries_.at(object);
    if (index != nullptr) {
        *index = 0;
        for (const auto& entry : entries_)
            if (entry.second.Order < item.Order) ++*index;
    }
    return &item;
}

tInternalClass* tObjectManager::Register(vx_handle_t key, std::unique_ptr<tInternalClass> object) {
    auto* raw = object.get();
    entries_.emplace(raw, tObjectManagerItem{key, std::move(object), nextOrder_++});
    index_.Insert(key, raw);
    return raw;
}

std::unique_ptr<tInternalClass> tObjectManager::Unlink(vx_handle_t key) {
    auto it = entries_.find(FindObject(key));
    if (it == entries_.end()) return nullptr;
    auto object = std::move(it->second.Object);
    entries_.erase(it);
    index_.Erase(key);
    return object;
}

tInternalClass* tObjectManager::GetCallObject(vx_handle_t handle) {
    if (handle == 0) return nullptr;
    if (auto* found = FindObject(handle)) return found;
    return Register(handle, std::make_unique<tRMTCall>(handle));
}

tInternalClass* tObjectManager::GetConnectionObject(vx_handle_t handle) {
    if (handle == 0) return nullptr;
    if (auto* found = FindObject(handle)) return found;
    return Register(handle, std::make_unique<tRMTConn>(handle));
}

tInternalClass* tObjectManager::GetSessionObject(vx_handle_t handle) {
    if (handle == 0) return nullptr;
    if (auto* found = FindObject(handle)) return found;
    return Register(handle, std::make_unique<tRMTSession>(handle));
}

vx_handle_t tObjectManager::IssueBlankHandle() {
    // Non-zero, unique among live entries, never handed out twice.
    do {
        ++nextBlankHandle_;
    } while (nextBlankHandle_ == 0 || FindObject(nextBlankHandle_) != nullptr);
    return nextBlankHandle_;
}

tRMTBlank* tObjectManager::CreateBlank(vx_handle_t hostHandle, vx_handle_t sessionHandle,
                                       int32_t serviceIdLow, int32_t serviceIdHigh,
                                       const char* data, int32_t length) {
    const tBlankClass* kind = PluginInfo().BlankClass;
    if (kind == nullptr) throw PluginError("no blank kind registered");
    std::unique_ptr<tRMTBlank> blank = kind->Create(hostHandle, sessionHandle, serviceIdLow, serviceIdHigh);
    if (!blank) return nullptr;
    if ((serviceIdLow == -1 && serviceIdHigh == -1) || !blank->LoadSavedData(data, length)) return nullptr;
    auto* raw = blank.get();
    const vx_handle_t handle = IssueBlankHandle();
    Register(handle, std::move(blank));
    {
        const tBusyObject busy(*raw);
        raw->AfterCreate(data != nullptr);
        raw->SetServiceId(-1, -1);
    }
    // Released by the host while it was being made: it is not the host's.
    if (FindObject(handle) != raw) return nullptr;
    // The events the host sent meanwhile, then the blank is the host's.
    ServeWaiting(*raw);
    return FindObject(handle) == raw ? raw : nullptr;
}

vx_handle_t tObjectManager::BlankHandle(const tRMTBlank* blank) const {
    auto it = entries_.find(blank);
    return it != entries_.end() ? it->second.Key : 0;
}

bool tObjectManager::Remove(vx_handle_t handle) {
    if (handle == 0) return false;
    auto object = Unlink(handle);
    if (!object) return false;
    object.release();  // the object lives on with whoever frees it
    return true;
}

bool tObjectManager::RemoveObject(const tInternalClass* object) {
    auto it = entries_.find(object);
    if (it == entries_.end()) return false;
    Unlink(it->second.Key).release();
    return true;
}

bool tObjectManager::Release(vx_handle_t handle) {
    if (handle == 0) return false;
    auto object = Unlink(handle);
    if (!object) return false;
    if (PluginBusy()) {
        // Something below still works with it: it is freed once the plug-in
        // is idle, and a blank leaves the window now unless the window is
        // filling itself from it (then it leaves when it is freed).
        auto* blank = dynamic_cast<tRMTBlank*>(object.get());
        if (blank != nullptr && !WindowFillingItself()) {
            try {
                blank->ReleaseWindow();
            } catch (...) {
            }
        }
    }
    FreeWhenIdle(std::move(object));
    return true;
}

}  // namespace vx
