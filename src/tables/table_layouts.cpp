#include "tables/table_layouts.h"

#include <array>

namespace pf {

std::string nodeGridFormat() {
    return "節点> |  X (m)  |  Y (m)  | 支持 X | 支持 Y | 支持 M | 荷重 X | 荷重 Y | 荷重 M | 備考    ; 節点 ";
}

std::string memberGridFormat() {
    return "部材> | I 端番号  | J 端番号 | I 端条件 | J 端条件 | E(kN/cm2) | A  (cm2) | I  (cm4) |  備考    ; 部材 ";
}

std::string displacementGridFormat() { return "節点> |  X (cm)  |  Y (cm)  |  θ (rad)   ; 節点 "; }

// The ends are named in the headings: two columns both headed "Ｎ(kN)" left
// the reader to count columns to tell the I end's force from the J end's.
std::string forceGridFormat() {
    // No blanks around the headings: they set the columns' widths, and
    // the seven columns fit the window's grid only so.
    return "部材> |部材長(m)|I端 N(kN)|I端 Q(kN)|I端 M(kN・m)|J端 N(kN)|J端 Q(kN)|J端 M(kN・m); 部材 ";
}

// The values and a take a load's decimals ("-12.345"), the remark a word
// or two ("2階 床荷重"): the blanks make the columns as wide.
std::string memberLoadGridFormat() {
    return "荷重> |  部材  |  種類  |  方向  |    値1    |    値2    |   a (m)   |       備考         ; 荷重 ";
}

std::string spanGridFormat() { return "> |部材|最大M位置(m)|最大M(kN・m)|中央M(kN・m); "; }

const std::array<std::string, kForceCols>& forceFileHeadings() {
    static const std::array<std::string, kForceCols> headings = {
        " 部材 ", "部材長(m)", " Ｎ(kN)  ", " Q(kN)  ", " M(kN・m)  ", " Ｎ(kN)  ", " Q(kN)  ", " M(kN・m)   "};
    return headings;
}

}  // namespace pf
