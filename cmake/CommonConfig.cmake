# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Compile settings shared by every target of the project.
add_library(jottero_common INTERFACE)
target_compile_features(jottero_common INTERFACE cxx_std_20)
target_compile_options(jottero_common INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(jottero_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_UP_TO=0x060400
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
)

# Address and undefined-behaviour sanitizers for checking builds.
option(JOTTERO_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
if(JOTTERO_SANITIZE)
    target_compile_options(jottero_common INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(jottero_common INTERFACE -fsanitize=address,undefined)
endif()

# Optimised builds (Release and its kin) carry the hardening a distribution's build flags would give, so a plain
# `cmake -DCMAKE_BUILD_TYPE=Release`, run.sh and the package are all hardened alike. Debug and
# sanitizer builds stay without them: fortified functions need optimisation, and the
# sanitizers bring their own checks.
include(CheckPIESupported)
check_pie_supported(OUTPUT_VARIABLE jottero_pie_message LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
else()
    message(WARNING "The linker cannot make position-independent programs: ${jottero_pie_message}")
endif()
set(jottero_release "$<AND:$<CONFIG:Release,RelWithDebInfo,MinSizeRel>,$<NOT:$<BOOL:${JOTTERO_SANITIZE}>>>")
target_compile_options(jottero_common INTERFACE
    "$<${jottero_release}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong;-fstack-clash-protection;-Wformat;-Werror=format-security>")
target_link_options(jottero_common INTERFACE "$<${jottero_release}:LINKER:-z,relro,-z,now>")
