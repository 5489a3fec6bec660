program Tool(input, output);

{ The entry point: its clause follows the header. Helpers is found as
  System.Helpers through the scope names; Forms lies outside the folder. }
uses
  Interfaces, IfaceA, Helpers, Forms in 'forms.pas';

begin
end.
