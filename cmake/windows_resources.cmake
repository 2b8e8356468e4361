# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Windows shows a program's icon from the program itself, on its file and on
# the shortcuts to it, and its version and name from a version resource.
# Both are linked in from a resource script of each program's own; a program
# may link other resource scripts beside it. The icon is drawn from Velnor's
# SVG at build time in the sizes Windows picks from, 256 pixels for the large
# views down to 16 for lists.
#   velnor_windows_resources(TARGET DESCRIPTION)

enable_language(RC)
find_program(VELNOR_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(VELNOR_ICOTOOL icotool REQUIRED)

set(velnor_icon_dir ${PROJECT_BINARY_DIR}/windows)
set(velnor_icon ${velnor_icon_dir}/velnor.ico)
set(velnor_icon_svg ${PROJECT_SOURCE_DIR}/data/${VELNOR_APP_ID}.svg)
set(velnor_icon_commands)
set(velnor_icon_pngs)
foreach(size 16 20 24 32 40 48 64 256)
    set(png ${velnor_icon_dir}/velnor-${size}.png)
    list(APPEND velnor_icon_commands
         COMMAND ${VELNOR_RSVG_CONVERT} --width=${size} --height=${size} --output=${png}
                 ${velnor_icon_svg})
    # The largest stays PNG inside the icon, as Windows has it since Vista;
    # the others are bitmaps, which every view reads.
    if(size EQUAL 256)
        list(APPEND velnor_icon_pngs --raw=${png})
    else()
        list(APPEND velnor_icon_pngs ${png})
    endif()
endforeach()
add_custom_command(OUTPUT ${velnor_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${velnor_icon_dir}
    ${velnor_icon_commands}
    COMMAND ${VELNOR_ICOTOOL} --create --output=${velnor_icon} ${velnor_icon_pngs}
    DEPENDS ${velnor_icon_svg} VERBATIM)
add_custom_target(velnor_icon DEPENDS ${velnor_icon})

function(velnor_windows_resources target description)
    set(VELNOR_RC_ICON ${velnor_icon})
    set(VELNOR_RC_DESCRIPTION ${description})
    set(VELNOR_RC_NAME ${target})
    set(VELNOR_RC_FILE ${target}${CMAKE_EXECUTABLE_SUFFIX})
    set(rc ${velnor_icon_dir}/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/data/windows/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    # The icon is made once for all programs, before any resource script that
    # takes it in is compiled.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${velnor_icon})
    add_dependencies(${target} velnor_icon)
endfunction()
