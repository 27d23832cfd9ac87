// The textual form description and its conversion to and from binary form data.
//
//   object Name: TClass            (also "inherited" / "inline"; "object TClass" has no name;
//     Left = 10                     "[n]" after the class gives a child position)
//     Caption = 'It''s'#13#10 +     strings: quoted bytes in the system code page, #nnn character codes
//       'more'                      (above 255 the string is stored wide), + continues on the next line
//     Font.Style = [fsBold]         sets; identifiers; True / False; nil
//     Ratio = 1.5                   floats (suffix s: single, c: currency, d: date)
//     Items.Strings = ('a' 'b')     lists
//     Flashs = <item Name = 'x' end>  collections
//     Data = {0A0B}                 binary
//     object Child: TPanel ... end  nested components
//   end
#pragma once

#include "vcl/streams.h"

// Raise EParserError naming the line on malformed text.
void ObjectTextToBinary(TStream& Input, TStream& Output);
// Raise EReadError on malformed binary data.
void ObjectBinaryToText(TStream& Input, TStream& Output);
