unit IfaceB;

interface

uses
  SysUtils,
  ifacea; // case does not matter

implementation

end.
