#include "avm1/globals/globals.h"

#include "avm1/vm.h"

namespace mv::engine::avm1 {

void install_globals(Vm& vm) {
    Heap& heap = vm.heap();
    Prototypes& prototypes = vm.prototypes();
    prototypes.object = heap.make<Object>(nullptr);
    prototypes.function = heap.make<Object>(prototypes.object);
    install_object_class(vm);
    install_function_class(vm);
    install_error_classes(vm);
    install_boolean_class(vm);
    install_number_class(vm);
    install_string_class(vm);
    install_array_class(vm);
    install_date_class(vm);
    install_math_object(vm);
    install_global_functions(vm);
    install_timer_functions(vm);
    install_as_broadcaster(vm);
    install_xml_node_class(vm);
    install_xml_class(vm);
    install_load_vars_class(vm);
    install_external_interface(vm);
    install_point_class(vm);
    install_rectangle_class(vm);
    install_matrix_class(vm);
    install_color_transform_class(vm);
    install_blur_filter_class(vm);
    install_drop_shadow_filter_class(vm);
    install_glow_filter_class(vm);
    install_bevel_filter_class(vm);
    install_gradient_glow_filter_class(vm);
    install_gradient_bevel_filter_class(vm);
    install_color_matrix_filter_class(vm);
    install_convolution_filter_class(vm);
    install_displacement_map_filter_class(vm);
    install_bitmap_data_class(vm);
    install_system_object(vm);
    install_key_object(vm);
    install_mouse_object(vm);
    install_net_connection_class(vm);
    install_accessibility_object(vm);
    install_selection_object(vm);
    install_file_reference_classes(vm);
    install_context_menu_class(vm);
    install_context_menu_item_class(vm);
    install_local_connection_class(vm);
    install_capture_device_classes(vm);
    install_print_job_class(vm);
    install_xml_socket_class(vm);
    install_text_snapshot_class(vm);
}

} // namespace mv::engine::avm1
