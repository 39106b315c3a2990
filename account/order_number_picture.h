#pragma once
#include <QImage>

// A payment app's transaction details with the order number field marked,
// showing the customer where to find the number to type in.
QImage orderNumberPicture();
