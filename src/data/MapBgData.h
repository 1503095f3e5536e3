#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// The map backgrounds of the bundle: for each background id the two optional pieces that the
// board set-up (and the title screen) copies behind the board, named as templates of the bundle.
// The entry "board/MapBgData.json" of the bundle package:
//   {"datas": [{"name": "1", "id": 1, "center": "MapBgCamp", "center2": "MapBgCampMist"}]}
// ("center" and "center2" may be left out: no piece).
class MapBgData {
public:
    class Data {
    public:
        Data() = default;
        Data(int32_t _id, std::string _centerPiece, std::string _center2Piece)
            : m_name(std::to_string(_id)),
              m_id(_id),
              m_centerPiece(std::move(_centerPiece)),
              m_center2Piece(std::move(_center2Piece)) {}

        const std::string& Name() const { return m_name; }
        int32_t Id() const { return m_id; }
        // Template names; empty for no piece.
        const std::string& CenterPiece() const { return m_centerPiece; }
        const std::string& Center2Piece() const { return m_center2Piece; }

    private:
        friend class MapBgData;
        std::string m_name;
        int32_t m_id = 0;
        std::string m_centerPiece;
        std::string m_center2Piece;
    };

    struct ParseResult;

    MapBgData() = default;
    explicit MapBgData(std::vector<Data> _datas) : m_datas(std::move(_datas)) {}

    const std::vector<Data>& Datas() const { return m_datas; }
    // The entry of that id, or null with "Not Found:id = <id>" in the log.
    const Data* Find(int32_t _id) const;
    // Every template name the entries use, in entry order (for the content checks).
    std::vector<std::string> TemplateNames() const;

    // Reads the entry text; errors name _label and the field ("datas[2].id: ...").
    static ParseResult Parse(std::string_view _json, const std::string& _label);

private:
    std::vector<Data> m_datas;
};

struct MapBgData::ParseResult {
    bool ok = false;
    std::string error;
    MapBgData value;
};

}  // namespace kw
