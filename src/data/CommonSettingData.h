#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/MasterTableData.h"

namespace kw {

// Named game-balance settings. Every value is a decimal integer except the
// privacy-policy address; readers parse Param themselves.
class CommonSettingData final : public MasterTableData {
public:
    class Data {
    public:
        Data(std::string _key, std::string _param)
            : m_key(std::move(_key)), m_param(std::move(_param)) {}
        const std::string& Key() const { return m_key; }
        const std::string& Param() const { return m_param; }

    private:
        std::string m_key;
        std::string m_param;
    };

    static constexpr std::string_view KeyPrivacyPolicyURL = "PrivacyPolicyURL";
    static constexpr std::string_view KeyDefaultPlayerLifeMax = "DefaultPlayerLifeMax";
    static constexpr std::string_view KeyBaseMapId = "BaseMapId";
    static constexpr std::string_view KeyBaseMapStartId = "BaseMapStartId";
    static constexpr std::string_view KeyAddLegionParam = "AddLegionParam";
    static constexpr std::string_view KeyPlayerMaterialIndex = "PlayerMaterialIndex";
    static constexpr std::string_view KeyStatusMaxLimitTurn = "StatusMaxLimitTurn";
    static constexpr std::string_view KeySpecialItemCountMax = "SpecialItemCountMax";
    static constexpr std::string_view KeyEnemy56Endurance = "Enemy56Endurance";
    static constexpr std::string_view KeySoundMapId = "SoundMapId";
    static constexpr std::string_view KeyGachaAmberCost = "GachaAmberCost";
    static constexpr std::string_view KeyEndingScenarioId = "EndingScenarioId";

    // Every key above, in the order listed (the content tool checks that each one
    // is present).
    static constexpr std::string_view kKeys[] = {
        KeyPrivacyPolicyURL, KeyDefaultPlayerLifeMax, KeyBaseMapId,          KeyBaseMapStartId,
        KeyAddLegionParam,   KeyPlayerMaterialIndex,  KeyStatusMaxLimitTurn, KeySpecialItemCountMax,
        KeyEnemy56Endurance, KeySoundMapId,           KeyGachaAmberCost,     KeyEndingScenarioId,
    };

    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Data>& Datas() const { return m_datas; }
    // The first entry whose key is exactly _key (letter case matters); nullptr
    // after logging "Not Found:key = <key>".
    const Data* Find(std::string_view _key) const;
    // The entry's parameter as a decimal integer; nothing (with the log line of Find, or
    // "CommonSettingData <key>: \"x\" is not an integer") when it is missing or not one.
    std::optional<int32_t> FindInt(std::string_view _key) const;

private:
    std::vector<Data> m_datas;
};

}  // namespace kw
