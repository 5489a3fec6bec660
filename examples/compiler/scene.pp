unit Scene;

interface

uses
  Render;

implementation

{$I scenetrace.inc}

end.
