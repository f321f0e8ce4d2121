#include "tables/concrete_modulus.h"

#include <gtest/gtest.h>

namespace pf {
namespace {

struct ModulusCase {
    const char* fc;
    const char* gamma;
    const char* shown;
};

class ConcreteModulus : public ::testing::TestWithParam<ModulusCase> {};

TEST_P(ConcreteModulus, ShowsTheModulusOrErr) {
    const ModulusCase& c = GetParam();
    EXPECT_EQ(concreteModulusText(c.fc, c.gamma), c.shown) << "Fc \"" << c.fc << "\", γ \"" << c.gamma << "\"";
}

INSTANTIATE_TEST_SUITE_P(Values, ConcreteModulus,
                         ::testing::Values(
                             // The form's initial texts and the reference values of the formula.
                             ModulusCase{"21", "23", "2168.21"}, ModulusCase{"60", "24", "3350.00"},
                             ModulusCase{"24", "24", "2468.30"}, ModulusCase{"30", "23", "2441.94"},
                             ModulusCase{"36", "23", "2594.95"},
                             // Zero strength or zero weight is a zero modulus, not a failure.
                             ModulusCase{"0", "23", "0.00"}, ModulusCase{"21", "0", "0.00"},
                             ModulusCase{"-0", "23", "0.00"},
                             // The cell conversion: blanks and exponents are accepted.
                             ModulusCase{" 21 ", "2.3e1", "2168.21"},
                             // Typed with a Japanese input method on: full-width digits, point,
                             // signs and blanks read as their ASCII forms.
                             ModulusCase{"２１", "２３", "2168.21"}, ModulusCase{"２１．０", "　２．３ｅ１", "2168.21"},
                             ModulusCase{"２１", "－２３", "2168.21"}, ModulusCase{"－２１", "23", "ERR"},
                             ModulusCase{"２１", "２３ｋ", "ERR"},
                             // A negative γ is squared away; a negative Fc has no cube root.
                             ModulusCase{"21", "-23", "2168.21"}, ModulusCase{"-21", "23", "ERR"},
                             // Empty, not a number, or beyond single precision, in either box.
                             ModulusCase{"", "23", "ERR"}, ModulusCase{"21", "", "ERR"}, ModulusCase{"a", "23", "ERR"},
                             ModulusCase{"21", "x", "ERR"}, ModulusCase{"21,5", "23", "ERR"},
                             ModulusCase{"1e39", "23", "ERR"}, ModulusCase{"21", "-1e39", "ERR"},
                             // Still a float: the largest strength gives a finite modulus.
                             ModulusCase{"3.4e38", "24", "5972470587446959.00"}));

}  // namespace
}  // namespace pf
