#pragma once
// The built-in classes and functions of the global object, one file each. install_globals() makes
// them all in a fresh Vm, in the order they depend on each other (Object and Function first).

namespace mv::engine::avm1 {

class Object;
class Vm;

void install_globals(Vm& vm);

void install_object_class(Vm& vm);
void install_function_class(Vm& vm);
void install_error_classes(Vm& vm);
void install_boolean_class(Vm& vm);
void install_number_class(Vm& vm);
void install_math_object(Vm& vm);
void install_global_functions(Vm& vm);
void install_timer_functions(Vm& vm);
void install_as_broadcaster(Vm& vm);
void install_string_class(Vm& vm);
void install_array_class(Vm& vm);
void install_date_class(Vm& vm);
void install_xml_node_class(Vm& vm);
void install_xml_class(Vm& vm);
void install_load_vars_class(Vm& vm);
void install_external_interface(Vm& vm);
void install_point_class(Vm& vm);
void install_rectangle_class(Vm& vm);
void install_matrix_class(Vm& vm);
void install_color_transform_class(Vm& vm);
void install_bitmap_data_class(Vm& vm);
void install_blur_filter_class(Vm& vm);
void install_drop_shadow_filter_class(Vm& vm);
void install_glow_filter_class(Vm& vm);
void install_bevel_filter_class(Vm& vm);
void install_gradient_glow_filter_class(Vm& vm);
void install_gradient_bevel_filter_class(Vm& vm);
void install_color_matrix_filter_class(Vm& vm);
void install_convolution_filter_class(Vm& vm);
void install_displacement_map_filter_class(Vm& vm);
void install_system_object(Vm& vm);
void install_key_object(Vm& vm);
void install_mouse_object(Vm& vm);
void install_net_connection_class(Vm& vm);
void install_accessibility_object(Vm& vm);
void install_selection_object(Vm& vm);
void install_file_reference_classes(Vm& vm);
void install_context_menu_class(Vm& vm);
void install_context_menu_item_class(Vm& vm);
void install_local_connection_class(Vm& vm);
void install_capture_device_classes(Vm& vm);
void install_print_job_class(Vm& vm);
void install_xml_socket_class(Vm& vm);
void install_text_snapshot_class(Vm& vm);
// TextField.StyleSheet, on the TextField class (which must be installed before).
void install_style_sheet_class(Vm& vm);

} // namespace mv::engine::avm1
