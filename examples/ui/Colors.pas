{ Named colours for the pen. }
unit Colors;

interface

uses SysUtils;

type
  TColor = Cardinal;

const
  clBlack = TColor($000000);
  clRed = TColor($0000FF);

implementation

end.
