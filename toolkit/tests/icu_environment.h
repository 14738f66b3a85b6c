#pragma once
// The locale and code page the text tests expect: ICU's default locale
// en_US and default converter UTF-8, set before the first test and put back
// after the last. The toolkit itself never sets them.
#include "files/text/icu_setup.h"

#include <gtest/gtest.h>
#include <string>
#include <unicode/locid.h>
#include <unicode/ucnv.h>

namespace icu_test {

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        prepare_icu();
        savedLocale = icu::Locale::getDefault();
        savedConverter = ucnv_getDefaultName();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        ASSERT_TRUE(U_SUCCESS(status));
        ucnv_setDefaultName("UTF-8");
    }
    void TearDown() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(savedLocale, status);
        ucnv_setDefaultName(savedConverter.c_str());
    }

private:
    icu::Locale savedLocale;
    std::string savedConverter;
};

// One environment for the whole test program, whichever files include this.
inline ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace icu_test
