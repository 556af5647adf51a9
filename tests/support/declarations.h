// The declaration texts the host must receive, byte for byte, in the order
// it receives them.
#pragma once

namespace testing_support {

// The global functions, in registration order.
constexpr const char* kGlobalDeclarations[] = {
    "GetLabelString(labelNumber as Integer) as String",
    "GetLabelColor(labelNumber as Integer) as Color",
    "GetDateTime as Integer",
    "IUDateString(rawSecs as Double,format as Integer) as String",
    "IUTimeString(rawSecs as Double,format as Integer) as String",
    "GetScriptVariable(script as Integer,verb as Integer) as Integer",
    "GetSystemEncoding as Integer",
};

// The LocaleInfo methods, in table order.
constexpr const char* kMethodDeclarations[] = {
    "ComputerName() as String",
    "UserName(useShortName as Boolean) as String",
    "LocationGMTDelta as Integer",
    "LocationDlsFlag as Boolean",
    "LocationLatitude as Double",
    "LocationLongitude as Double",
    "IsMetric as Boolean",
    "DayName(dayNumber as Integer) as String",
    "DayNameAbbrev(dayNumber as Integer) as String",
    "MonthName(monthNumber as Integer) as String",
    "MonthNameAbbrev(monthNumber as Integer) as String",
    "DateSeparator() as String",
    "DecimalPoint() as String",
    "ThousandsSeparator() as String",
    "CurrencySymbol() as String",
};

}  // namespace testing_support
