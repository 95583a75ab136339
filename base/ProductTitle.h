#pragma once

// The product's name as the title bar, the command-line help and the
// frame's part titles show it (the part name replaces the second word).
#define QM_VENDOR_TITLE "Vantrel"
#define QM_PRODUCT_TITLE QM_VENDOR_TITLE " Quillmere"
