# The cases of compile_errors_test.cpp: a case, then the class its compile failure must name
# ("" for a case that must build).
set(reflect_compile_error_cases
    described ""
    undescribed_parameter "shop::Plain"
    unknown_class_parameter "std::set<int"
    behind_layers "shop::Plain"
    unknown_class_field "std::set<int"
    undescribed_base "shop::Plain")
