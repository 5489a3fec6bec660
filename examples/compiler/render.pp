unit Render;

interface

uses
{$IFDEF DEBUG}
  Scene,   { a debug build checks the scene it renders }
{$ENDIF}
  Palette;

implementation

end.
