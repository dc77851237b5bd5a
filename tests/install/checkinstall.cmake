cmake_minimum_required(VERSION 3.21)
# Installs the build in BUILD_DIR into PREFIX and compares what arrived with EXPECTED (plus
# bin/stelvar-cli and bin/stelvar-boardsim when WITH_CLI and WITH_BOARDSIM say the build has
# them); then runs the programs from there and looks into the desktop entry and the icons.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

if(WITH_CLI)
    list(APPEND EXPECTED bin/stelvar-cli)
endif()
if(WITH_BOARDSIM)
    list(APPEND EXPECTED bin/stelvar-boardsim)
endif()
list(SORT EXPECTED)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
if(NOT installed STREQUAL EXPECTED)
    string(REPLACE ";" "\n  " got "${installed}")
    string(REPLACE ";" "\n  " want "${EXPECTED}")
    message(FATAL_ERROR "installed:\n  ${got}\nexpected:\n  ${want}")
endif()

foreach(program IN LISTS installed)
    if(program MATCHES "^bin/")
        execute_process(COMMAND test -x ${PREFIX}/${program} RESULT_VARIABLE notExecutable)
        if(notExecutable)
            message(FATAL_ERROR "${program} is not executable")
        endif()
    endif()
endforeach()

# The installed programs run from the prefix, away from the build tree: the command line
# lists the board catalog, the simulator its options.
if(WITH_CLI)
    execute_process(COMMAND ${PREFIX}/bin/stelvar-cli boards RESULT_VARIABLE result
                    OUTPUT_VARIABLE boards ERROR_VARIABLE errors)
    if(NOT result EQUAL 0 OR NOT boards MATCHES "097 ValveHeater2 Board 1 \\(NOx\\)")
        message(FATAL_ERROR "stelvar-cli boards: ${result}\n${boards}${errors}")
    endif()
endif()
if(WITH_BOARDSIM)
    execute_process(COMMAND ${PREFIX}/bin/stelvar-boardsim --help RESULT_VARIABLE result
                    OUTPUT_VARIABLE help ERROR_VARIABLE errors)
    if(NOT result EQUAL 0 OR NOT help MATCHES "--pace")
        message(FATAL_ERROR "stelvar-boardsim --help: ${result}\n${help}${errors}")
    endif()
endif()

# The menu starts the program by its name on the PATH and shows the icon of that name.
file(STRINGS ${PREFIX}/share/applications/stelvar.desktop entry)
foreach(line IN ITEMS "[Desktop Entry]" "Type=Application" "Name=Stelvar" "Exec=stelvar"
                      "Icon=stelvar" "Terminal=false")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "the desktop entry lacks ${line}")
    endif()
endforeach()

# Each icon is a PNG of the size its folder names (width and height at bytes 16 to 23).
foreach(icon IN LISTS installed)
    if(icon MATCHES "hicolor/([0-9]+)x([0-9]+)/apps/stelvar.png$")
        math(EXPR size "${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
        string(REPLACE "0x" "" size "${size}")
        string(LENGTH "${size}" digits)
        math(EXPR pad "8 - ${digits}")
        string(REPEAT "0" ${pad} zeros)
        set(size "${zeros}${size}")
        file(READ ${PREFIX}/${icon} head LIMIT 24 HEX)
        if(NOT head MATCHES "^89504e470d0a1a0a" OR NOT head MATCHES "${size}${size}$")
            message(FATAL_ERROR "${icon} is no PNG of its size: ${head}")
        endif()
    endif()
endforeach()
message(STATUS "installed ${PREFIX}: ${installed}")
