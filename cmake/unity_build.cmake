# Unity builds: each target's sources are compiled in batches, one
# translation unit of UNITY_BATCH sources each, so the headers every source
# includes (the standard library, GoogleTest) are read once per batch and
# not once per source. This more than halves the build's compile time. On
# by default; -DCMAKE_UNITY_BUILD=OFF compiles every source alone (quicker
# for editing one file at a time).
#
# A batch is one translation unit: what one source keeps to itself (its
# anonymous namespace, its static functions) is seen by the sources after it
# in the batch. Where two sources of one target give such helpers the same
# name, the later one either keeps its cases and helpers in a namespace named
# after the file (`namespace hex_view_test {` after its includes) and is
# named in unity_namespaced below, which batches such sources among
# themselves, or is compiled alone and named in unity_apart.
# GCC's warning on classes whose members have types of an anonymous
# namespace fires on every batch (each source is "included" there), and is
# off in unity builds.

if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()

# Sources (relative to the tree) compiled alone in a unity build.
set(unity_apart
  bootexec/native/c_numbers.cpp
  diskeditor/fx_file_dlg.cpp
  diskeditor/sve_goto_dlg.cpp
  diskeditor/sve_open_dlg.cpp
  diskeditor/sve_save_dlg.cpp
  diskeditor/sve_search_dlg.cpp
  diskeditor/sve_texts.cpp
  diskeditor/tests/structure_values_test.cpp
  diskmodel/api/keyword_table.cpp
  diskmodel/api/pending_operations.cpp
  diskmodel/linux/bios_map.cpp
  diskmodel/operations/backup_run.cpp
  diskmodel/operations/disk_commands.cpp
  diskmodel/tests/create_partition_test.cpp
  framework/FXQFdiskApp.cpp
  framework/FXQWizardChoosePage.cpp
  framework/FXQWizardLayoutItems.cpp
  framework/FXQWizardTextSubitems.cpp
  framework/tests/pending_probe.cpp
  graphics/windows/gr_window.cpp
  platform/nt/snapshot/kobj.cpp
  recovery/FXQPartitionSizer.cpp
  recovery/FXQPartitionView.cpp
  recovery/recover_wizard_flow.cpp
  resizer/fat/fat_check.cpp
  resizer/fat/fat_copy.cpp
  resizer/fat/tests/fat_plan_test.cpp
  resizer/generic/kinds.cpp
  resizer/ntfs/ntfs_format_layout.cpp
  resizer/ntfs/ntfs_snapshot.cpp
  resizer/ntfs/tests/attribute_enumerator_test.cpp
  resizer/ntfs/tests/file_record_test.cpp
  resizer/ntfs/tests/ntfs_backup_test.cpp
  resizer/ntfs/tests/ntfs_copy_plan_test.cpp
  resizer/ntfs/tests/ntfs_images_test.cpp
  resizer/ntfs/tests/ntfs_open_test.cpp
  resizer/ntfs/tests/ntfs_snapshot_test.cpp
  resizer/reiserfs/reiserfs_format.cpp
  resizer/reiserfs/reiserfs_plan_copy.cpp
  resizer/reiserfs/tests/reiserfs_move_test.cpp
  resizer/reiserfs/tests/reiserfs_remap_test.cpp
  resizer/swap/fs_swap.cpp
  resizer/swap/tests/swap_header_test.cpp
  resizer/tests/fs_none_test.cpp
  resizer/tests/fs_test.cpp
  resizer/tests/iface_test.cpp
  resizer/tests/messages_test.cpp
  toolkit/FXAppServices.cpp
  toolkit/FXButton.cpp
  toolkit/FXCheckButton.cpp
  toolkit/FXColorWell.cpp
  toolkit/FXMDIClient.cpp
  toolkit/FXMenuCascade.cpp
  toolkit/FXMenuTitle.cpp
  toolkit/FXMenubar.cpp
  toolkit/FXPopup.cpp
  toolkit/FXRadioButton.cpp
  toolkit/FXTextBuffer.cpp
  toolkit/FXTextCommands.cpp
  toolkit/FXTextRows.cpp
  toolkit/FXTextSelect.cpp
  toolkit/FXThemeXPScrollbar.cpp
  toolkit/FXThemeXPSlider.cpp
  toolkit/tests/text_keys_test.cpp
  tools/artwork/banner_picture.cpp
  tools/artwork/box_icons.cpp
  tools/artwork/check_boxes.cpp
  tools/artwork/disk_browser_icons.cpp
  tools/artwork/disk_tile_pictures.cpp
  tools/artwork/editor_pictures.cpp
  tools/artwork/partition_icons.cpp
  tools/artwork/recovery_pictures.cpp
  tools/artwork/wiper_pictures.cpp
  tools/wipectl/plan.cpp
  views/FXQDaBrowser.cpp
  views/FXQDaBrowserOperations.cpp
  views/FXQDaGraphView.cpp
  views/FXQDaPartitionList.cpp
  views/FXQDirTreeList.cpp
  views/FXQFileBrowserItem.cpp
  views/FXQFileList.cpp
  views/tests/disk_list_test.cpp
  wiper/WiperApplication.cpp
  wiper/isaac.cpp
)

# Test sources that keep their cases and helpers in a namespace of their
# file's name: they are batched among themselves.
set(unity_namespaced
  bootexec/tests/messages_test.cpp
  bootexec/tests/operation_builder_test.cpp
  bootexec/tests/screens_test.cpp
  diskeditor/tests/editor_services_test.cpp
  diskeditor/tests/hex_view_test.cpp
  diskmodel/tests/commit_run_test.cpp
  diskmodel/tests/context_planning_test.cpp
  diskmodel/tests/disk_commands_test.cpp
  diskmodel/tests/drive_letter_test.cpp
  diskmodel/tests/entry_fields_test.cpp
  diskmodel/tests/free_area_test.cpp
  diskmodel/tests/image_restore_test.cpp
  diskmodel/tests/linux_model_plan_test.cpp
  diskmodel/tests/model_analysis_fs_test.cpp
  diskmodel/tests/ntfs_model_loop_test.cpp
  diskmodel/tests/operation_apply_test.cpp
  diskmodel/tests/partition_commands_test.cpp
  diskmodel/tests/partition_execute_test.cpp
  diskmodel/tests/reiserfs_model_loop_test.cpp
  diskmodel/tests/zero_out_test.cpp
  files/tests/windows_dir_test.cpp
  framework/tests/finish_dialog_test.cpp
  framework/tests/message_box_test.cpp
  framework/tests/operation_list_test.cpp
  framework/tests/partition_texts_test.cpp
  framework/tests/pending_dialog_threads_test.cpp
  framework/tests/progress_dialog_test.cpp
  framework/tests/share_credentials_test.cpp
  framework/tests/sizer_test.cpp
  framework/tests/user_operations_test.cpp
  framework/tests/volume_labels_test.cpp
  framework/tests/wizard_dialog_test.cpp
  framework/tests/wizard_items_test.cpp
  framework/tests/wizard_page_test.cpp
  framework/tests/wizard_schedule_test.cpp
  framework/tests/wizard_screenshot_test.cpp
  graphics/contexts/tests/pixel_routines_test.cpp
  graphics/contexts/tests/scene_test.cpp
  platform/ntnative/tests/program_test.cpp
  platform/ntnative/tests/sync_test.cpp
  recovery/tests/found_list_test.cpp
  recovery/tests/partition_item_test.cpp
  recovery/tests/partition_list_test.cpp
  recovery/tests/partition_view_item_test.cpp
  recovery/tests/partition_view_test.cpp
  recovery/tests/recover_wizard_test.cpp
  recovery/tests/recoverctl_image_test.cpp
  recovery/tests/restore_model_test.cpp
  toolkit/tests/app_loop_test.cpp
  toolkit/tests/app_services_test.cpp
  toolkit/tests/button_test.cpp
  toolkit/tests/check_button_test.cpp
  toolkit/tests/color_dialog_test.cpp
  toolkit/tests/color_well_test.cpp
  toolkit/tests/combo_box_test.cpp
  toolkit/tests/dict_test.cpp
  toolkit/tests/drag_corner_test.cpp
  toolkit/tests/filenames_test.cpp
  toolkit/tests/header_test.cpp
  toolkit/tests/list_screenshot_test.cpp
  toolkit/tests/list_test.cpp
  toolkit/tests/menu_button_test.cpp
  toolkit/tests/menu_command_test.cpp
  toolkit/tests/menubar_test.cpp
  toolkit/tests/packer_test.cpp
  toolkit/tests/popup_test.cpp
  toolkit/tests/progress_bar_test.cpp
  toolkit/tests/resources_test.cpp
  toolkit/tests/scrollbar_test.cpp
  toolkit/tests/search_dialog_test.cpp
  toolkit/tests/settings_test.cpp
  toolkit/tests/settings_text_test.cpp
  toolkit/tests/slider_test.cpp
  toolkit/tests/spinner_combo_screenshot_test.cpp
  toolkit/tests/spinner_test.cpp
  toolkit/tests/statusbar_test.cpp
  toolkit/tests/switcher_test.cpp
  toolkit/tests/text_buffer_test.cpp
  toolkit/tests/text_field_input_test.cpp
  toolkit/tests/text_field_screenshot_test.cpp
  toolkit/tests/text_field_test.cpp
  toolkit/tests/text_paint_test.cpp
  toolkit/tests/text_search_test.cpp
  toolkit/tests/theme_xp_scrollbar_test.cpp
  toolkit/tests/theme_xp_slider_test.cpp
  toolkit/tests/theme_xp_test.cpp
  toolkit/tests/toolbar_shell_test.cpp
  toolkit/tests/tree_list_test.cpp
  toolkit/tests/window_input_test.cpp
  tools/dactl/tests/dactl_partition_test.cpp
  tools/dactl/tests/dactl_test.cpp
  views/tests/file_page_screenshot_test.cpp
  views/tests/wizard_disk_subitems_test.cpp
  wiper/tests/wipe_failure_test.cpp
  wiper/tests/wipe_operation_loop_test.cpp
)

# Ends the batch being filled (a macro of unity_batches): a batch of one
# source is that source compiled alone.
macro(unity_write_batch)
  list(LENGTH batch count)
  if(count EQUAL 1)
    list(APPEND kept "${batch}")
  elseif(count GREATER 1)
    set(content "/* One translation unit for the sources below (cmake/unity_build.cmake). */\n")
    foreach(member IN LISTS batch)
      cmake_path(RELATIVE_PATH member BASE_DIRECTORY "${batch_dir}" OUTPUT_VARIABLE included)
      string(APPEND content "#include \"${included}\"\n")
    endforeach()
    # Written only when it changed, so that a new configure recompiles nothing.
    file(CONFIGURE OUTPUT "${batch_dir}/batch_${batches}.cpp" CONTENT "${content}" @ONLY)
    list(APPEND kept "${batch_dir}/batch_${batches}.cpp")
    math(EXPR batches "${batches} + 1")
  endif()
  set(batch "")
endmacro()

# unity_batches(DIR): puts the sources of every target defined in DIR and
# below it into batches. A batch is a file of the build tree that includes
# its sources by their path relative to itself, so the compile line and the
# batch read the same in every clone of the tree, and one compiler cache
# serves them all (the batches CMake would write name their sources by their
# whole path). A source stays alone when it is named in unity_apart, is made
# by the build (its rule must run before it is compiled), or has compile
# settings of its own. A source compiled alone keeps its place before the
# sources its target names after it.
function(unity_batches dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(type ${target} TYPE)
    if(NOT unity OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    get_target_property(batch_size ${target} UNITY_BUILD_BATCH_SIZE)
    if(NOT sources)
      continue()
    endif()
    if(NOT batch_size)
      set(batch_size 16)
    endif()
    set(batch_dir "${binary_dir}/unity/${target}")
    set(kept "")
    set(batch "")
    set(namespaced "")
    set(batches 0)
    foreach(source IN LISTS sources)
      set(joins OFF)
      if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE path)
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE relative)
        set(joins ON)
        if(relative IN_LIST unity_apart)
          set(joins OFF)
        endif()
        foreach(property GENERATED COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES
                         OBJECT_DEPENDS SKIP_UNITY_BUILD_INCLUSION)
          get_source_file_property(value "${path}" TARGET_DIRECTORY ${target} ${property})
          if(value)
            set(joins OFF)
          endif()
        endforeach()
      endif()
      if(NOT joins)
        list(APPEND kept "${source}")
        continue()
      endif()
      # A source of unity_namespaced goes to batches of such sources only:
      # nothing it declares reaches a source of the other batches, and theirs
      # do not reach it, so those keep their neighbours.
      set(own_namespace OFF)
      if(relative IN_LIST unity_namespaced)
        set(own_namespace ON)
      endif()
      if(own_namespace)
        set(plain "${batch}")
        set(batch "${namespaced}")
      endif()
      list(APPEND batch "${path}")
      list(LENGTH batch count)
      if(count EQUAL batch_size)
        unity_write_batch()
      endif()
      if(own_namespace)
        set(namespaced "${batch}")
        set(batch "${plain}")
      endif()
    endforeach()
    unity_write_batch()
    set(batch "${namespaced}")
    unity_write_batch()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept})
    set_property(TARGET ${target} PROPERTY UNITY_BUILD OFF)
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    unity_batches("${subdir}")
  endforeach()
endfunction()
