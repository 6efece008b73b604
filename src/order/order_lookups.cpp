// The order's look-ups in the host's directory and tariff service: the
// destination place by its code, and the calling party's account by number.
#include "frame/directory.h"
#include "frame/host_requests.h"
#include "order/custom_mtf5.h"
#include "platform/datetime.h"
#include "platform/string_list.h"
#include "tariff/blank_tar_session.h"

namespace vx {

void tCustomMTF5::PlaceLookup() {
    if (PlaceLookupPending == 0) return;
    PlaceLookupPending = 0;
    PlacePhonesVrm.clear();
    PlacePhonesSpr.clear();
    PlacePhonesTeh.clear();
    PlacePhonesNach.clear();
    if (DestCode.empty()) return;
    // The names the directory gives are not used here; a failed look-up
    // leaves the phones empty and PlaceInfo as it was.
    tDestinationInfo place;
    if (FindDestination(GetBaseIndex(), LongDistancePrefix() + DestCode, nullptr, place) != tar::kOk)
        return;
    PlacePhonesVrm = place.PhonesVrm;
    PlacePhonesSpr = place.PhonesSpr;
    PlacePhonesTeh = place.PhonesTeh;
    PlacePhonesNach = place.PhonesNach;
    PlaceInfo = place.Info;
}

void tCustomMTF5::OpenAccountByNumber(std::string_view number) {
    const req::tServiceId id = GetServiceId();
    if ((id.Low == -1 && id.High == -1) || !TarSession) return;
    const int32_t zone = GetInputZoneId();
    // No call: channel, call values -1, no call text.
    TarSession->OpenSession(-1, number, Now(), std::string_view(), -1,
                            req::GetHostSetting(req::kSettingSessionValue), -1, 0);
    // Numbers analysed and prices asked in another zone no longer hold.
    if (GetInputZoneId() != zone) {
        if (NumberCache) NumberCache->Clear();
        if (TariffCache) TariffCache->Clear();
    }
}

}  // namespace vx
