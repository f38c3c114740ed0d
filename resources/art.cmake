# The images of the program, rendered at build time from the SVG sources in art/ by our renderer, at the names and
# sizes the windows use, and embedded under ":/". Normal, hover and focused looks of one drawing come from one source
# whose token colours (generate.py: STATE_FILL, STATE_STROKE, STATE_INK) are replaced per look.
add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/art/render ${CMAKE_CURRENT_BINARY_DIR}/art-render)

set(art_src ${CMAKE_CURRENT_SOURCE_DIR}/art)
set(art_out ${CMAKE_CURRENT_BINARY_DIR}/art)
set(art_files)

# art_image(<resource path> <source svg> <width> <height> [FROM=TO ...])
function(art_image path source width height)
  set(output ${art_out}/${path})
  get_filename_component(dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:veltro_svgrender> ${art_src}/${source} ${output} ${width} ${height} ${ARGN}
    DEPENDS veltro_svgrender ${art_src}/${source}
    COMMENT "Rendering ${path}"
    VERBATIM)
  set(art_files ${art_files} ${output} PARENT_SCOPE)
endfunction()

# The palette: dark slate panels with light text, blue for hover and focus, green, amber and red for success,
# warnings and errors; then the token colours of the sources.
set(c_bg0 "#1e2a33")
set(c_bg1 "#27343f")
set(c_border "#3a4a57")
set(c_text "#e6edf3")
set(c_text2 "#9fb0bf")
set(c_accent "#2f9de0")
set(c_green "#37b26c")
set(c_amber "#f0a500")
set(c_red "#e5484d")
set(c_raised "#31414e")
set(c_tint "#1f4560")
set(t_fill "#27343e")
set(t_stroke "#3a4a58")
set(t_ink "#9fb0be")

# Picture buttons (frame types, mounting directions): a grey frame, blue under the mouse, blue and tinted when chosen.
set(button_normal ${t_fill}=${c_bg1} ${t_stroke}=${c_border})
set(button_hover ${t_fill}=${c_bg1} ${t_stroke}=${c_accent})
set(button_focus ${t_fill}=${c_tint} ${t_stroke}=${c_accent})

# Frame types (radio pictures 124 x 124) and the motor test pictures (215 x 160).
foreach(frame 4m 4mx 6m 6mx y6 y6x x8 8m 8mx 8mud)
  foreach(look normal hover focus)
    art_image(mult/Aircraft/res/mult/Aircraft/aircraft_${look}_${frame}.png frames/aircraft_${frame}.svg 124 124
              ${button_${look}})
  endforeach()
endforeach()
foreach(frame 4m 4mx 6m 6mx y6 y6x 8m 8mx)
  art_image(mult/Motor/res/mult/Motor/${frame}.png frames/motor_${frame}.svg 215 160)
endforeach()
art_image(mult/Motor/res/mult/Motor/8mudx.png frames/motor_x8.svg 215 160)
art_image(mult/Motor/res/mult/Motor/unknow.png frames/motor_custom.svg 215 160)
art_image(mult/Motor/res/mult/Motor/Motor_IdleSpeed_focus.png icons/idle_marker.svg 40 40)
# The idle-speed scale under the five 40 x 40 level markers (centres 115 pixels apart), and the IOC page's divider.
art_image(mult/Motor/res/mult/Motor/Motor_IdleSpeed.png motor/idle_scale.svg 501 60)
art_image(mult/res/mult/padding.png icons/padding.svg 40 10)

# Mounting directions (radio pictures 115 x 97) and the axes of the mounting location.
foreach(side front back left right)
  foreach(look normal hover focus)
    art_image(mult/Mounting/res/mult/Mounting/mounting_${look}_${side}.png mounting/mounting_${side}.svg 115 97
              ${button_${look}})
  endforeach()
endforeach()
# The "_cn" variants are the pictures a Chinese translation points to; ours carry no words, so they match.
foreach(variant "" "_cn")
  art_image(mult/res/mult/Mounting1${variant}.png mounting/mounting_axes.svg 260 190)
  foreach(fs fs_hover fs_go_home fs_alt_go_home fs_landing fs_go_home_landing)
    art_image(mult/res/mult/fs/${fs}${variant}.png failsafe/${fs}.svg 260 160)
  endforeach()
endforeach()

# Slider parts of the receiver displays.
art_image(mult/res/mult/slider_groove.png slider/groove.svg 460 18)
art_image(mult/res/mult/slider_handler.png slider/handle.svg 12 29)
art_image(mult/res/mult/slider_center.png slider/handle_center.svg 12 28)
art_image(mult/res/mult/slider_cali.png slider/handle_cali.svg 12 28)

# Receiver function badges (48 x 17, the letter cut out) of the summary and receiver pages and the channel picker's
# menu, plotter buttons.
art_image(mult/res/mult/A.png icons/badge_aileron.svg 48 17 ${t_ink}=${c_text})
art_image(mult/res/mult/E.png icons/badge_elevator.svg 48 17 ${t_ink}=${c_text})
art_image(mult/res/mult/T.png icons/badge_throttle.svg 48 17 ${t_ink}=${c_text})
art_image(mult/res/mult/R.png icons/badge_rudder.svg 48 17 ${t_ink}=${c_text})
art_image(mult/res/mult/U.png icons/badge_mode.svg 48 17 ${t_ink}=${c_text})
foreach(icon zoomin zoomout pause resume)
  art_image(mult/res/mult/${icon}.png icons/${icon}.svg 24 24 ${t_ink}=${c_text})
endforeach()

# The signs between a gain's effective value, its box and its knob scale.
art_image(res/m_e.png icons/equals.svg 24 24 ${t_ink}=${c_text})
art_image(res/m_x.png icons/times.svg 24 24 ${t_ink}=${c_text})

# Navigator icons (36 x 36): grey, blue under the mouse and when chosen.
set(ink_normal ${t_ink}=${c_text2})
set(ink_hover ${t_ink}=${c_accent})
set(ink_focus ${t_ink}=${c_accent})
foreach(page parameters setup advanced tools info status upgrade)
  foreach(look normal hover focus)
    art_image(Utility/res/page_${page}_${look}.png icons/page_${page}.svg 36 36 ${ink_${look}})
  endforeach()
endforeach()

# Navigator buttons (80 x 70) and tab buttons (80 x 37): a bar under the chosen one.
set(nav_normal ${t_fill}=${c_bg0} ${t_stroke}=${c_bg0})
set(nav_hover ${t_fill}=${c_bg1} ${t_stroke}=${c_bg1})
set(nav_focus ${t_fill}=${c_bg1} ${t_stroke}=${c_accent})
set(tab_normal ${t_fill}=${c_bg1} ${t_stroke}=${c_bg1})
set(tab_hover ${t_fill}=${c_raised} ${t_stroke}=${c_raised})
set(tab_focus ${t_fill}=${c_raised} ${t_stroke}=${c_accent})
foreach(look normal hover focus)
  art_image(Utility/res/page_tab_item_${look}.png chrome/page_tab_item.svg 80 70 ${nav_${look}})
  art_image(Utility/res/subpage_tab_item_${look}.png chrome/subpage_tab_item.svg 80 37 ${tab_${look}})
endforeach()
art_image(Utility/res/subpage_tab_item3_normal.png chrome/subpage_tab_item3.svg 80 37 ${tab_normal})
art_image(Utility/res/subpage_tab_item3_hover.png chrome/subpage_tab_item3.svg 80 37 ${tab_hover})

# Scroll buttons: only the images the windows are known to have; the hover images of the navigator scroll buttons
# and of the tab bar's "up" button are left out, as the windows expect.
art_image(Utility/res/scroll_up_normal.png icons/chevron_left.svg 25 70 ${ink_normal})
art_image(Utility/res/scroll_down_normal.png icons/chevron_right.svg 25 70 ${ink_normal})
art_image(Utility/res/subpage_scroll_up_normal.png icons/chevron_left.svg 20 37 ${ink_normal})
art_image(Utility/res/subpage_scroll_down_normal.png icons/chevron_right.svg 20 37 ${ink_normal})
art_image(Utility/res/subpage_scroll_down_hover.png icons/chevron_right.svg 20 37 ${ink_hover})

# Window frame.
art_image(Utility/res/title.png chrome/title.svg 878 56)
art_image(Utility/res/status.png chrome/status.svg 878 44)
art_image(Utility/res/body_left.png chrome/body_left.svg 15 525)
art_image(Utility/res/body_right.png chrome/body_right.svg 15 525)
art_image(Utility/res/tab_content.png chrome/tab_content.svg 848 70)
art_image(Utility/res/page_tab_border_top.png chrome/hline.svg 848 4)
art_image(Utility/res/page_tab_border_bottom.png chrome/hline.svg 848 4)
art_image(Utility/res/page_tab_border_left.png chrome/vline_78.svg 4 78)
art_image(Utility/res/page_tab_border_right.png chrome/vline_78.svg 4 78)
art_image(Utility/res/subtab_background.png chrome/subtab_background.svg 848 37)
art_image(Utility/res/subpage_border_top.png chrome/hline.svg 848 4)
art_image(Utility/res/subpage_border_bottom.png chrome/hline.svg 848 4)
art_image(Utility/res/subpage_border_left.png chrome/vline_396.svg 4 396)
art_image(Utility/res/subpage_border_right.png chrome/vline_396.svg 4 396)
art_image(Utility/res/subpage_body_content.png chrome/subpage_body_content.svg 608 448)
art_image(Utility/res/parameter_background.png chrome/parameter_background.svg 848 448)
art_image(Utility/res/minimize_normal.png icons/minimize.svg 24 24 ${ink_normal})
art_image(Utility/res/minimize_hover.png icons/minimize.svg 24 24 ${ink_hover})
art_image(Utility/res/exit_normal.png icons/exit.svg 24 24 ${ink_normal})
art_image(Utility/res/exit_hover.png icons/exit.svg 24 24 ${t_ink}=${c_red})

# Status bar, title bar and splash.
art_image(Utility/res/connect.png icons/connect.svg 24 24 ${t_ink}=${c_green})
art_image(Utility/res/disconnect.png icons/disconnect.svg 24 24 ${t_ink}=${c_text2})
art_image(Utility/res/recv.png icons/recv.svg 24 24 ${t_ink}=${c_green})
art_image(Utility/res/send.png icons/send.svg 24 24 ${t_ink}=${c_text2})
art_image(Utility/res/logo_t6.png brand/logo.svg 44 44)
art_image(Utility/res/splash_background.png brand/splash.svg 522 332)
art_image(Utility/res/skip_normal.png icons/skip.svg 56 27 ${button_normal})
art_image(Utility/res/skip_focus.png icons/skip.svg 56 27 ${button_focus})
art_image(root/Icons/t6.ico brand/window_icon.svg 48 48)

# The drop-down arrow the style sheets give combo boxes: dark on a light field, light on a blue (lit) one, the
# secondary text colour on a disabled box's panel.
art_image(Utility/res/combo_arrow_dark.png icons/combo_arrow.svg 10 6 ${t_ink}=${c_bg0})
art_image(Utility/res/combo_arrow_light.png icons/combo_arrow.svg 10 6 ${t_ink}=${c_text})
art_image(Utility/res/combo_arrow_disabled.png icons/combo_arrow.svg 10 6 ${t_ink}=${c_text2})

# The two halves of the on/off switch.
art_image(Utility/res/btn_left_on.png chrome/btn_left.svg 70 25 ${t_fill}=${c_accent})
art_image(Utility/res/btn_left_off.png chrome/btn_left.svg 70 25 ${t_fill}=${c_bg1})
art_image(Utility/res/btn_right_on.png chrome/btn_right.svg 70 25 ${t_fill}=${c_accent})
art_image(Utility/res/btn_right_off.png chrome/btn_right.svg 70 25 ${t_fill}=${c_bg1})

# Dialogs, lock row, error button and pop-up.
art_image(res/dlg_bg.png chrome/dlg_bg.svg 400 300)
art_image(res/message_win_bg.png chrome/message_win_bg.svg 300 220)
art_image(Utility/res/newsletter_bg.png chrome/newsletter_bg.svg 500 422)
art_image(res/scrollbar-vertical-bg.png chrome/scrollbar_track.svg 9 64)
art_image(res/locked.png icons/locked.svg 24 24 ${t_ink}=${c_amber})
art_image(res/locked2.png icons/locked.svg 24 24 ${t_ink}=${c_accent})
art_image(res/locked3.png icons/locked.svg 24 24 ${t_ink}=${c_red})
art_image(res/warning.png icons/warning.svg 24 24 ${t_ink}=${c_amber})
art_image(res/warning_2.png icons/warning.svg 24 24 ${t_ink}=${c_text2})
art_image(res/error.png icons/error.svg 24 24 ${t_ink}=${c_red})
art_image(res/close_button.png icons/close_small.svg 16 16 ${t_ink}=${c_text})

# Modules of the connection diagram: grey outline, blue under the mouse; the main controller's second state lights
# its status lamp.
set(module_sel ${t_stroke}=${c_border})
set(module_focus ${t_stroke}=${c_accent})
foreach(state 0 1)
  if(state)
    set(lamp ${t_ink}=${c_green})
  else()
    set(lamp ${t_ink}=${c_text2})
  endif()
  art_image(res/connect/mc_sel_${state}.png modules/mc.svg 161 106 ${module_sel} ${lamp})
  art_image(res/connect/mc_focus_${state}.png modules/mc.svg 161 106 ${module_focus} ${lamp})
endforeach()
art_image(res/connect/imu_sel.png modules/imu.svg 92 152 ${module_sel})
art_image(res/connect/imu_focus.png modules/imu.svg 92 152 ${module_focus})
art_image(res/connect/pmu_sel.png modules/pmu.svg 95 88 ${module_sel})
art_image(res/connect/led_sel.png modules/led.svg 85 130 ${module_sel})
art_image(res/connect/led_focus.png modules/led.svg 85 130 ${module_focus})
art_image(res/connect/gps_sel.png modules/gps.svg 144 186 ${module_sel})
art_image(res/connect/gps_focus.png modules/gps.svg 144 186 ${module_focus})
art_image(res/connect/pmu_focus.png modules/pmu.svg 95 88 ${module_focus})
art_image(res/connect/bg_none.png modules/diagram_bg.svg 531 336)
# The PMU's link lines: the CAN bus blue, the power line amber; a link that is down is not drawn.
set(can_line ${t_stroke}=${c_accent})
set(bec_line ${t_ink}=${c_amber})
art_image(res/connect/pmuline_sel_both.png modules/pmu_line_can.svg 54 130 ${can_line} ${bec_line})
art_image(res/connect/pmuline_focus_both.png modules/pmu_line_can.svg 54 130 ${can_line} ${bec_line})
art_image(res/connect/pmuline_sel_blue.png modules/pmu_line_can.svg 54 130 ${can_line} ${t_ink}=none)
art_image(res/connect/pmuline_sel_yellow.png modules/pmu_line_can.svg 54 130 ${t_stroke}=none ${bec_line})
art_image(res/connect/pmuline_1.png modules/pmu_line_bec.svg 161 108 ${bec_line})

# The module information dialog's backdrop and panel; the update dialog's result marks and the debug prompt's buttons.
art_image(res/dark_bg.png chrome/dark_bg.svg 853 451)
art_image(res/deviceinfo_dlg_bg.png chrome/info_panel.svg 671 141)
art_image(Utility/res/ok.png icons/result_ok.svg 32 32)
art_image(Utility/res/failure.png icons/result_failure.svg 32 32)
foreach(look normal hover focus)
  art_image(Utility/res/button_start_${look}.png chrome/button_start.svg 100 30 ${button_${look}})
endforeach()

# The voltage page: the battery of the reading, and the charge left at the first and second protection level. The
# gimbal page: the controller's output ports of the pitch and roll servos.
art_image(mult/res/mult/X1.png voltage/battery_glyph.svg 24 24)
art_image(mult/res/mult/firstvoltage.png voltage/firstvoltage.svg 72 72)
art_image(mult/res/mult/secondvoltage.png voltage/secondvoltage.svg 72 72)
art_image(mult/res/mult/F2.png gimbal/port_f2.svg 32 24)
art_image(mult/res/mult/F3.png gimbal/port_f3.svg 32 24)

# The numbered motors of the custom mixer.
foreach(n 1 2 3 4 5 6 7 8)
  art_image(mult/res/mult/m${n}.png mixer/motor_${n}.svg 24 24)
endforeach()

qt_add_resources(veltro_resources veltro_art PREFIX "/" BASE ${art_out} FILES ${art_files})
