// The host's journal asks for the summary line of every stored order (window
// message 0x50004). Describing must cost far less than the host's own read of
// the order: the target is 100,000 summaries per second or more, with memory
// flat however many orders go by.
//
// BM_DescribeStoredOrders sends the message for 10,000 saved ticket texts of
// realistic size (a few history entries, a short message, the account panel
// fields, a finished talk), as the journal does; "summaries/s" is the
// figure that counts, "rss_growth_kb" the resident memory gained over the
// timed passes. BM_DescribeCopyConstruct and BM_DescribeCopyLoad split one
// summary into making the temporary blank and loading the text into it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame/records.h"
#include "order/order_categories.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "ticket/ticket_mtf.h"
#include "vexorin/plugin_abi.h"

namespace {

constexpr int kOrders = 10000;

// A host that answers settings as a workstation would: operator 7, the
// long-distance prefix "8", nothing else.
vx_bool_t VX_STDCALL JournalHost(int32_t, vx_handle_t, int32_t requestCode, void* rec, int32_t*) {
    if (requestCode != VX_REQ_GET_HOST_SETTING || rec == nullptr) return 0;
    vx::RecordView view = vx::RecordView::OfRecord(rec);
    const int32_t setting = view.I32(offsetof(tReqSetting, Number));
    if (setting == 1) {
        view.SetI32(offsetof(tReqSetting, Value), 7);
        return 1;
    }
    if (setting == 111) {
        view.SetCharArray(offsetof(tReqSettingText, Text), 2, "8");
        return 1;
    }
    return 0;
}

const char* const kPlaces[] = {"Москва", "Санкт-Петербург", "Новосибирск", "Владивосток", "Сочи"};
const char* const kCodes[] = {"495", "812", "383", "423", "862"};

std::string SavedOrder(int i) {
    vx::tTicketMTF order(0, 0, -1, -1);
    const vx::TDateTime start = vx::EncodeDateTime(2017, 6, 2, 8, 0, 0) + i / 500.0;
    order.Status = i % 7 == 0 ? vx::kStatusAnnulled : i % 3 == 0 ? vx::kStatusInService : vx::kStatusArchived;
    order.OrderNumber = 100000 + i;
    order.CategType = i % 6 - 1;
    order.DestPlace = vx::Utf8ToCp1251(kPlaces[i % 5]);
    order.DestCode = kCodes[i % 5];
    order.DestPhones = std::to_string(2000000 + i) + "," + std::to_string(3000000 + i);
    order.DestName = vx::Utf8ToCp1251("Иванов Иван Иванович");
    order.DestAddress = vx::Utf8ToCp1251("ул. Ленина, д. 1, кв. ") + std::to_string(i % 300);
    order.LocPhones = std::to_string(5550000 + i);
    order.LocName = vx::Utf8ToCp1251("Петров Пётр");
    order.OrderedServices = "Wake,Notify";
    order.SLNotes = i % 4 == 0 ? vx::Utf8ToCp1251("Не отвечает") : std::string();
    order.Message = vx::Utf8ToCp1251("Перезвонить после 18:00\r\nСпросить Ивана\r\n");
    order.TalkNumberA = std::to_string(5550000 + i);
    order.TalkNumberB = i % 2 == 0 ? "8" + order.DestCode + std::to_string(2000000 + i) : std::to_string(2000000 + i);
    order.TalkBegin = start + 0.01;
    order.TalkEnd = start + 0.012;
    order.TalkDuration = 125 + i % 600;
    order.FullSumm = 1234500 + i;
    order.SummB = 1234500 + i;
    order.PriorService = i % 5 == 0 ? std::string("Wake") : std::string();
    order.AccountCurrName = vx::Utf8ToCp1251("РУБ");
    order.AccountCurrId = 643;
    for (const char* field : {"ACCOUNT_STATUS=АКТИВЕН", "ACCOUNT_TYPE=ДЕБЕТ", "ACCOUNT_SUMM=1 234.50",
                              "ACCOUNT_CURRENCY=руб", "LAST_SERVICE=Разговор"})
        order.PanelFields->Add(vx::Utf8ToCp1251(field));
    for (int h = 0; h < 8; ++h)
        order.History().AddEntry(vx::Utf8ToCp1251("Присоединен вызов [Канал=12,АОН=5550000]"),
                                 start + h * 3.0 / 1440.0);
    return order.SaveToText();
}

const std::vector<std::string>& SavedOrders() {
    static const std::vector<std::string> orders = [] {
        std::vector<std::string> out;
        out.reserve(kOrders);
        for (int i = 0; i < kOrders; ++i) out.push_back(SavedOrder(i));
        return out;
    }();
    return orders;
}

long ResidentKb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

// The journal's record (tMsgDescribe): the stored text behind the fixed part,
// named by its data area.
constexpr uint32_t kDescribeFixed = sizeof(tMsgDescribe);

class JournalRecord {
public:
    explicit JournalRecord(std::size_t maxText) : bytes_(kDescribeFixed + maxText) {}
    uint8_t* Fill(const std::string& text) {
        const auto size = static_cast<uint32_t>(kDescribeFixed + text.size());
        vx::InitRecord(bytes_.data(), size);
        vx::RecordView view(bytes_.data(), size);
        view.SetI32(offsetof(tMsgDescribe, DataLength), static_cast<int32_t>(text.size()));
        view.SetI32(offsetof(tMsgDescribe, DataOffset), static_cast<int32_t>(kDescribeFixed));
        std::copy(text.begin(), text.end(), bytes_.begin() + kDescribeFixed);
        return bytes_.data();
    }

private:
    std::vector<uint8_t> bytes_;
};

class PluginRun {
public:
    PluginRun() {
        int32_t kindId = 0;
        const char* kindName = nullptr;
        PT_Initialize(nullptr, &kindId, &kindName, &JournalHost, &code_);
        vx::CategoryList().SetCommaText(vx::Utf8ToCp1251("Обычный,Парольный,Служебный,Государ.,Вне_очереди"));
    }
    ~PluginRun() {
        vx::CategoryList().Clear();
        PT_Finalize(&code_);
    }

private:
    int32_t code_ = 0;
};

void BM_DescribeStoredOrders(benchmark::State& state) {
    const std::vector<std::string>& orders = SavedOrders();
    std::size_t longest = 0, bytes = 0;
    for (const std::string& text : orders) {
        longest = std::max(longest, text.size());
        bytes += text.size();
    }
    PluginRun plugin;
    JournalRecord rec(longest);
    int32_t code = 0;
    std::size_t described = 0;
    auto pass = [&] {
        for (const std::string& text : orders) {
            uint8_t* data = rec.Fill(text);
            PT_ProcessMessage(0, VX_MSG_WINDOW_DESCRIBE_DATA, data, &code);
            described += data[offsetof(tMsgDescribe, Text)] != 0 ? 1 : 0;
            benchmark::DoNotOptimize(data);
        }
    };
    pass();  // warm-up: allocator pools and caches settle
    const long before = ResidentKb();
    described = 0;
    for (auto _ : state) pass();
    const long after = ResidentKb();

    using benchmark::Counter;
    state.counters["summaries/s"] = Counter(double(kOrders), Counter::kIsIterationInvariantRate);
    state.counters["avg_text_bytes"] = double(bytes) / double(orders.size());
    state.counters["rss_growth_kb"] = double(after - before);
    state.counters["described"] = double(described) / double(state.iterations());
}
BENCHMARK(BM_DescribeStoredOrders)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The two halves of one summary: making the temporary blank, and loading a
// stored text into a blank.
void BM_DescribeCopyConstruct(benchmark::State& state) {
    PluginRun plugin;
    for (auto _ : state) {
        auto copy = vx::TicketMTFClass().Create(0, 0, -1, -1);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_DescribeCopyConstruct);

void BM_DescribeCopyLoad(benchmark::State& state) {
    PluginRun plugin;
    const std::string text = SavedOrder(0);
    vx::tTicketMTF copy(0, 0, -1, -1);
    for (auto _ : state) {
        copy.LoadFromText(text);
        benchmark::DoNotOptimize(copy.Status);
    }
    state.counters["text_bytes"] = double(text.size());
}
BENCHMARK(BM_DescribeCopyLoad);

}  // namespace
