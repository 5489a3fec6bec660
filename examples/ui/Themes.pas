{ Colour themes, not named by any other module yet. }
unit Themes;

interface

uses
  Colors;

const
  Background: TColor = clBlack;

implementation

end.
