// The basic widgets: label, button, checkbox, radio button, separator, strut, conditional.
#pragma once

#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/conditional.h"
#include "ui/label.h"
#include "ui/radio.h"
#include "ui/separator.h"
#include "ui/strut.h"
